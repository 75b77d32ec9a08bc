#ifndef SkinorIncluded
#define SkinorIncluded
[Files]
; Skinor.iss: the include for Inno Setup scripts that use Skinor.dll. It includes
; SkinorApi.iss (the sixteen functions of the DLL, their types and constants, SkinorUtf8,
; SkinorCursor and the caption colours) and adds the author's toolkit built on them: the
; wizard recipe, labels, radio groups, custom forms, pictures for high dpi, the end.
; docs/reference.md describes every function and helper, with the smallest skinned wizard.
;
;   #define SkinorDll "path\to\Skinor.dll"   ; optional; default: Skinor.dll beside your script
;   #include "Skinor.iss"
;
; Keep SkinorApi.iss beside this file. Including either file again changes nothing (the
; guards above). These comments stand in [Files], where ';' starts a comment, so the include
; may also follow a [Code] section.
;
; What an author calls is named Skinor... (and TSkinorClick); names that begin with
; _Skinor are the include's own plumbing: do not call them, they may change in any version.
;
; Every host: the String helpers SkinorSetBGImage, SkinorAddImgToLayers and SkinorSetImgText
; (file names and text in any language, failures written to Setup's log, /LOG) and SkinorEnd.
; Every helper that takes a picture writes one line to Setup's log when it is missing (from
; [Files] or from the disk) or does not load, naming the helper and the file.
; Inno Setup 6 (callbacks, event attributes): the rest of the toolkit. In Inno Setup 5.6 the
; include declares the sixteen functions, those helpers and SkinorEnd only.

; The version of this include and of the Skinor.dll it declares (SkinorApi.iss carries the
; same number and stops the compile when the two files differ). Scripts may check it
; (#if SkinorVersion != "1.0.0") or show it ('{#SkinorVersion}').
#define SkinorVersion "1.0.0"
#include "SkinorApi.iss"

[Code]
{ ---- Every host: the String helpers ---- }

{ True when Path begins as a format GDI+ decodes: PNG, JPEG, GIF, BMP, TIFF, an icon, EMF or
  WMF. Reads the first four bytes only; a file that begins right and is damaged further on
  passes. }
function _SkinorPictureBytes(const Path: String): Boolean;
var
  Handle, Done: Longword;
  S: AnsiString;
  Sig: String;
begin
  Result := False;
  { Read with kernel32 into the string's own bytes: TStream.Read of Inno Setup 6.0.5 fills a
    copy of its buffer, not the caller's. Shared for reading, writing and deleting, so a
    file that another program holds open is read all the same. }
  Handle := _SkinorCreateFile(Path, $80000000 { GENERIC_READ }, 7, 0, 3 { OPEN_EXISTING },
    0, 0);
  if Handle = $FFFFFFFF then
    Exit;
  SetLength(S, 4);
  Done := 0;
  if _SkinorReadFile(Handle, S, 4, Done, 0) = 0 then
    Done := 0;
  _SkinorCloseHandle(Handle);
  if Done < 4 then
    Exit;
  { Compared as hex: an AnsiString compared with a String goes through the ANSI code page,
    which makes other characters of some bytes above 127. }
  Sig := Format('%.2x%.2x%.2x%.2x', [Ord(S[1]), Ord(S[2]), Ord(S[3]), Ord(S[4])]);
  Result := (Sig = '89504E47') or (Copy(Sig, 1, 6) = 'FFD8FF') or (Sig = '47494638') or
    (Copy(Sig, 1, 4) = '424D') or (Sig = '49492A00') or (Sig = '4D4D002A') or
    (Sig = '00000100') or (Sig = '01000000') or (Sig = 'D7CDC69A') or (Sig = '01000900') or
    (Sig = '02000900');
end;

{ The one line a helper writes to Setup's log (/LOG) about a picture: Helper is the helper
  the script called, FileName the name or path it was given. }
procedure _SkinorLogPicture(const Helper, FileName, What: String);
begin
  Log('Skinor: ' + Helper + ': ' + FileName + ': ' + What);
end;

{ Writes to Setup's log when Path is no picture the DLL can load: not there, a folder, or a
  file that is no picture. True when it looks loadable, and for '' (no picture). }
function _SkinorCheckPicture(const Helper, Path: String): Boolean;
begin
  Result := False;
  if Path = '' then
    Result := True
  else if DirExists(Path) then
    _SkinorLogPicture(Helper, Path, 'a folder, not a picture file')
  else if not FileExists(Path) then
    _SkinorLogPicture(Helper, Path, 'no such file')
  else if not _SkinorPictureBytes(Path) then
    _SkinorLogPicture(Helper, Path, 'the file is there but does not load: it is no picture ' +
      '(PNG, JPEG, GIF, BMP, TIFF, icon, EMF, WMF)')
  else
    Result := True;
end;

{ The DLL refused a picture that looked loadable. }
procedure _SkinorLogRefused(const Helper, Path, Call: String);
begin
  _SkinorLogPicture(Helper, Path, 'the file is there but ' + Call + ' failed: the picture ' +
    'does not decode or the window is not attached (the DLL''s debug output says why)');
end;

{ SetBGImage with a file name in any language (see SkinorUtf8). Writes one line to Setup's log
  (/LOG) when the file is not there, is no picture, or the call fails (the background then
  stays as it was). }
function SkinorSetBGImage(Wnd: HWND; const FileName: String; Left, Top, Width, Height: Integer;
  SizeMode: Byte; Visible: Boolean; Alpha: Single; Cursor: Longword): Boolean;
var
  Loadable: Boolean;
begin
  Loadable := _SkinorCheckPicture('SkinorSetBGImage', FileName);
  Result := SetBGImage(Wnd, SkinorUtf8(FileName), Left, Top, Width, Height, SizeMode, Visible,
    Alpha, Cursor);
  if Loadable and not Result then
    _SkinorLogRefused('SkinorSetBGImage', FileName, 'SetBGImage');
end;

{ AddImgToLayers with a file name in any language (see SkinorUtf8). Writes one line to Setup's
  log when the file is not there or is no picture (the layer is then made without a picture,
  as AddImgToLayers makes it), or when the call fails. }
function SkinorAddImgToLayers(Wnd: HWND; const FileName: String; Left, Top, Width, Height,
  SrcLeft, SrcTop, HitMargin: Integer; SizeMode, Kind: Byte; Visible, Enabled: Boolean;
  Alpha: Single; Cursor: Longword): Integer;
begin
  _SkinorCheckPicture('SkinorAddImgToLayers', FileName);
  Result := AddImgToLayers(Wnd, SkinorUtf8(FileName), Left, Top, Width, Height, SrcLeft, SrcTop,
    HitMargin, SizeMode, Kind, Visible, Enabled, Alpha, Cursor);
  if Result < 0 then
    _SkinorLogPicture('SkinorAddImgToLayers', FileName, 'AddImgToLayers failed: the window ' +
      'is not attached');
end;

{ SetImgText with a caption and a font name in any language (see SkinorUtf8). Writes to Setup's
  log when the call fails. }
function SkinorSetImgText(Wnd: HWND; Index: Integer; const Text: String; TextLeft, TextTop,
  TextWidth, TextHeight, HAlign, VAlign: Integer; const FontName: String; FontSize: Single;
  Style: Integer; var Colors: TCaptionColors; GdiText: Boolean): Boolean;
begin
  Result := SetImgText(Wnd, Index, SkinorUtf8(Text), TextLeft, TextTop, TextWidth, TextHeight,
    HAlign, VAlign, SkinorUtf8(FontName), FontSize, Style, Colors, GdiText);
  if not Result then
    Log(Format('Skinor: SetImgText failed for element %d, caption %s (the DLL''s debug ' +
      'output says why)', [Index, Text]));
end;

#if Ver >= 0x06000000
{ ---- The author's toolkit (Inno Setup 6: callbacks, event attributes) -----------------
  Helpers built on the sixteen functions; docs/reference.md describes each with examples.
  Coordinates given to them are design pixels at 96 dpi: they are scaled with the wizard
  (ScaleX, ScaleY). Every text and path goes to the DLL through SkinorUtf8. }

const
  { A HitMargin that makes a layer decoration, not hit: its hit rectangle is empty, so the
    pointer reaches what lies beneath (the background, which drags the window). }
  SkinorNoHit = 30000;

  { A Style bit of the helpers' captions (SkinorCaption, SkinorLabel): the caption wraps at
    word boundaries, as a plain SetImgText caption does, instead of fitting its rectangle.
    Without it the helpers add fsShrinkBit and fsEllipsisBit: each line of the caption stays
    one line, shrinks until it fits and, still too long, ends in an ellipsis. }
  SkinorWrapBit = $10000;

  { What a click on an element does besides the author's handler. }
  _SkinorActNone   = 0;
  _SkinorActBack   = 1;  { presses the wizard's Back }
  _SkinorActNext   = 2;  { presses the wizard's Next }
  _SkinorActCancel = 3;  { presses the wizard's Cancel }
  _SkinorActClose  = 4;  { closes the element's window: the wizard or a SkinorForm }

  { The Index of a window's own item (the form of a SkinorForm): no element has it. }
  _SkinorWindowItem = -100;

type
  { A click handler for SkinorOnClick: @MyClick. }
  TSkinorClick = procedure(Wnd: HWND; Index: Integer);

  { What the helpers keep of one element (Wnd, Index), or of a window itself (Index
    _SkinorWindowItem): the look SkinorCaption gave it, what its clicks do, its form. }
  _SkinorItem = record
    Wnd: HWND;
    Index: Integer;
    { The caption's look (SkinorCaption), in design units. }
    HasCaption: Boolean;
    Left, Top, Width, Height, HAlign, Style: Integer;
    Size: Single;
    Colors: TCaptionColors;
    { Its click callback is the helpers' dispatcher: radio group, action, author's handler. }
    Dispatched: Boolean;
    Group, Action: Integer;
    HasHandler: Boolean;
    Handler: TSkinorClick;
    { The window's item of a SkinorForm. }
    Form: TSetupForm;
  end;

var
  { The face of the helpers' captions; '' until SkinorFace picks one GDI+ knows. Set it
    before the first caption for letters that face lacks (Chinese, Japanese, Korean). }
  SkinorFont: String;
  _SkinorItems: array of _SkinorItem;
  _SkinorDispatchAddr: Longword;
  _SkinorGroups: Integer;
  _SkinorWizardWnd: HWND;
  _SkinorWizardW, _SkinorWizardH: Integer;
  _SkinorCardL, _SkinorCardT, _SkinorCardW, _SkinorCardH: Integer;
  { The card's inner padding, in the wizard's pixels: where every page's controls start. }
  _SkinorCardPad: Integer;
  _SkinorTitleLayer, _SkinorDescLayer: Integer;
  _SkinorBackLayer, _SkinorNextLayer, _SkinorCancelLayer: Integer;
  _SkinorEnded, _SkinorFormsUsed: Boolean;
  { How often the recipe gave the wizard its size back after the host resized it. }
  _SkinorWizardRestored: Integer;

{ ---- what the helpers keep ---- }

{ The item of element Index of Wnd (or of the window itself, _SkinorWindowItem); -1 if the
  helpers keep none. }
function _SkinorFind(Wnd: HWND; Index: Integer): Integer;
var
  I: Integer;
begin
  Result := -1;
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if (_SkinorItems[I].Wnd = Wnd) and (_SkinorItems[I].Index = Index) then begin
      Result := I;
      Exit;
    end;
end;

{ The item of (Wnd, Index), made if there is none yet. }
function _SkinorItemOf(Wnd: HWND; Index: Integer): Integer;
begin
  Result := _SkinorFind(Wnd, Index);
  if Result < 0 then begin
    Result := GetArrayLength(_SkinorItems);
    SetArrayLength(_SkinorItems, Result + 1);
    _SkinorItems[Result].Wnd := Wnd;
    _SkinorItems[Result].Index := Index;
  end;
end;

{ Drops what the helpers kept of Wnd, whose handle a later window may get again. }
procedure _SkinorForget(Wnd: HWND);
var
  I, N: Integer;
begin
  N := 0;
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if _SkinorItems[I].Wnd <> Wnd then begin
      _SkinorItems[N] := _SkinorItems[I];
      N := N + 1;
    end;
  SetArrayLength(_SkinorItems, N);
end;

{ ---- scale, faces, pictures ---- }

{ Design pixels (96 dpi) to the wizard's pixels. Both axes take the wizard's horizontal
  factor (ScaleX), so pictures keep their proportions: ScaleY follows the height of the
  dialog font, which a substituted face changes (Wine: 0.87 to 0.92 of ScaleX). }
function SkinorX(V: Integer): Integer;
begin
  Result := ScaleX(V);
end;

function SkinorY(V: Integer): Integer;
begin
  Result := ScaleX(V);
end;

{ The wizard's scale: 1.0 at 96 dpi, 1.5 at 144 dpi. }
function SkinorScale: Single;
begin
  Result := ScaleX(1000) / 1000.0;
end;

{ The screen's dots per inch (96 at 100 %). }
function SkinorDpi: Integer;
var
  DC: Longword;
begin
  DC := _SkinorGetDC(0);
  Result := _SkinorGetDeviceCaps(DC, 90 { LOGPIXELSY });
  _SkinorReleaseDC(0, DC);
  if Result <= 0 then
    Result := 96;
end;

{ A caption size in points that keeps its place in the scaled layout: the DLL sizes points
  by the screen's dpi, the layout follows the wizard's scale, which need not be dpi / 96. }
function SkinorPt(Size: Single): Single;
begin
  Result := Size * SkinorScale * 96 / SkinorDpi;
end;

{ True when Face is installed and has a glyph for every character of Text. GDI+ draws each
  letter from the one face it is given (a letter the face lacks is an empty box), so the
  face is asked, through GDI's GetGlyphIndicesW with GGI_MARK_NONEXISTING_GLYPHS, which
  marks each letter it lacks with $FFFF. A face GDI would substitute for the name does not
  count: GetTextFaceW must name Face itself. }
function _SkinorFaceHas(const Face, Text: String): Boolean;
var
  DC, Font, Old: Longword;
  Name: String;
  Indices: AnsiString;
  I, N: Integer;
begin
  Result := False;
  if (Text = '') or not FontExists(Face) then
    Exit;
  DC := _SkinorCreateCompatibleDC(0);
  if DC = 0 then
    Exit;
  Font := _SkinorCreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 1 { DEFAULT_CHARSET }, 0, 0, 0, 0,
    Face);
  if Font <> 0 then begin
    Old := _SkinorSelectObject(DC, Font);
    Name := StringOfChar(' ', 64);
    N := _SkinorGetTextFace(DC, 64, Name);
    Name := Copy(Name, 1, N);
    if Pos(#0, Name) > 0 then
      Name := Copy(Name, 1, Pos(#0, Name) - 1);
    if CompareText(Name, Face) = 0 then begin
      SetLength(Indices, 2 * Length(Text));
      if _SkinorGetGlyphIndices(DC, Text, Length(Text), Indices,
           1 { GGI_MARK_NONEXISTING_GLYPHS }) = Length(Text) then begin
        Result := True;
        for I := 0 to Length(Text) - 1 do
          if (Ord(Indices[2 * I + 1]) = 255) and (Ord(Indices[2 * I + 2]) = 255) then
            Result := False;
      end;
    end;
    _SkinorSelectObject(DC, Old);
    _SkinorDeleteObject(Font);
  end;
  _SkinorDeleteDC(DC);
end;

{ Letters of the setup's language, from its own texts (the stock buttons, a page title and
  description): the characters a caption in that language needs, control characters and
  the halves of characters beyond U+FFFF left out. }
function _SkinorLanguageSample: String;
var
  S: String;
  I: Integer;
begin
  S := SetupMessage(msgButtonBack) + SetupMessage(msgButtonNext) +
    SetupMessage(msgButtonInstall) + SetupMessage(msgButtonCancel) +
    SetupMessage(msgButtonFinish) + SetupMessage(msgWizardSelectDir) +
    SetupMessage(msgSelectDirDesc) + SetupMessage(msgWizardReady);
  Result := '';
  for I := 1 to Length(S) do
    if (Ord(S[I]) >= 32) and ((Ord(S[I]) < $D800) or (Ord(S[I]) > $DFFF)) then
      Result := Result + S[I];
end;

{ True when Text has a character from First to Last. }
function _SkinorHasRange(const Text: String; First, Last: Integer): Boolean;
var
  I: Integer;
begin
  Result := False;
  for I := 1 to Length(Text) do
    if (Ord(Text[I]) >= First) and (Ord(Text[I]) <= Last) then begin
      Result := True;
      Exit;
    end;
end;

{ Faces to try for Text's script, best first, then faces of many scripts; '|' between them.
  Windows' own faces for each script, then those of Linux systems (which Wine's GDI+ sees:
  WenQuanYi Micro Hei is the fonts-wqy-microhei package). }
function _SkinorFallbackFaces(const Text: String): String;
begin
  Result := '';
  if _SkinorHasRange(Text, $3040, $30FF) then  { kana: Japanese }
    Result := 'Yu Gothic UI|Meiryo UI|Meiryo|MS UI Gothic|MS Gothic|Noto Sans CJK JP|' +
      'IPAGothic|TakaoPGothic|'
  else if _SkinorHasRange(Text, $AC00, $D7AF) or _SkinorHasRange(Text, $1100, $11FF) then
    Result := 'Malgun Gothic|Gulim|Dotum|Noto Sans CJK KR|NanumGothic|UnDotum|'
  else if _SkinorHasRange(Text, $3400, $9FFF) then  { Han: Chinese }
    Result := 'Microsoft YaHei UI|Microsoft YaHei|Microsoft JhengHei UI|Microsoft JhengHei|' +
      'SimSun|PMingLiU|Noto Sans CJK SC|'
  else if _SkinorHasRange(Text, $0E00, $0E7F) then  { Thai }
    Result := 'Leelawadee UI|Leelawadee|Tahoma|Noto Sans Thai|Garuda|Loma|';
  Result := Result + 'WenQuanYi Micro Hei|WenQuanYi Zen Hei|Droid Sans Fallback|Segoe UI|' +
    'Arial|Nirmala UI|Arial Unicode MS|Noto Sans|DejaVu Sans|FreeSans';
end;

{ The face of the helpers' captions: SkinorFont if the script set it, else one GDI+ draws
  that has the letters of the setup's language. First Liberation Sans (Wine), Segoe UI
  (Windows) or Arial; when it lacks letters of the language (Chinese, Japanese, Korean...),
  the first face of _SkinorFallbackFaces that has them all, with one line in Setup's log
  naming it. Chosen once: the result is kept in SkinorFont. }
function SkinorFace: String;
var
  Sample, Faces, Face, Default: String;
  P: Integer;
begin
  if SkinorFont = '' then begin
    if FontExists('Liberation Sans') then
      Default := 'Liberation Sans'
    else if FontExists('Segoe UI') then
      Default := 'Segoe UI'
    else
      Default := 'Arial';
    SkinorFont := Default;
    Sample := _SkinorLanguageSample;
    if (Sample <> '') and not _SkinorFaceHas(Default, Sample) then begin
      Faces := _SkinorFallbackFaces(Sample) + '|';
      Face := '';
      while (Face = '') and (Faces <> '') do begin
        P := Pos('|', Faces);
        if _SkinorFaceHas(Copy(Faces, 1, P - 1), Sample) then
          Face := Copy(Faces, 1, P - 1);
        Delete(Faces, 1, P);
      end;
      if Face <> '' then begin
        SkinorFont := Face;
        Log('Skinor: SkinorFace: ' + Default + ' lacks letters of the setup''s language (' +
          ActiveLanguage + '); the captions are drawn in ' + Face);
      end else
        Log('Skinor: SkinorFace: no installed face has every letter of the setup''s ' +
          'language (' + ActiveLanguage + '); the captions are drawn in ' + Default +
          ', with boxes for the letters it lacks: set SkinorFont');
    end;
  end;
  Result := SkinorFont;
end;

{ Extracts Name from [Files] (dontcopy) once and returns its path in the temporary folder;
  '' when Name is not in [Files]. }
function SkinorPicture(const Name: String): String;
begin
  Result := ExpandConstant('{tmp}\' + Name);
  if not FileExists(Result) then
    try
      ExtractTemporaryFile(Name);
    except
      Result := '';
    end;
end;

{ name.png with Suffix before its extension: name@2x.png. }
function _SkinorVariant(const Name, Suffix: String): String;
var
  Ext: String;
begin
  Ext := ExtractFileExt(Name);
  Result := Copy(Name, 1, Length(Name) - Length(Ext)) + Suffix + Ext;
end;

{ The picture for the wizard's scale: name@2x.png or name@1.5x.png when [Files] has one
  nearer the scale, else Name. Factor: the pixels per design pixel of the file taken. }
function SkinorPictureFor(const Name: String; var Factor: Single): String;
var
  S: Single;
begin
  S := SkinorScale;
  Result := '';
  if S >= 1.75 then begin
    Result := SkinorPicture(_SkinorVariant(Name, '@2x'));
    Factor := 2.0;
    if Result = '' then begin
      Result := SkinorPicture(_SkinorVariant(Name, '@1.5x'));
      Factor := 1.5;
    end;
  end else if S >= 1.2 then begin
    Result := SkinorPicture(_SkinorVariant(Name, '@1.5x'));
    Factor := 1.5;
    if Result = '' then begin
      Result := SkinorPicture(_SkinorVariant(Name, '@2x'));
      Factor := 2.0;
    end;
  end;
  if Result = '' then begin
    Result := SkinorPicture(Name);
    Factor := 1.0;
  end;
end;

function _SkinorByte(const S: AnsiString; I: Integer): Integer;
begin
  Result := Ord(S[I]);
end;

{ Width and height in pixels of a PNG file; False (sizes 0) for anything else. }
function SkinorPngSize(const Path: String; var Width, Height: Integer): Boolean;
var
  S: AnsiString;
begin
  Width := 0;
  Height := 0;
  Result := LoadStringFromFile(Path, S) and (Length(S) >= 24) and (Copy(S, 2, 3) = 'PNG');
  if Result then begin
    Width := ((_SkinorByte(S, 17) * 256 + _SkinorByte(S, 18)) * 256 + _SkinorByte(S, 19)) * 256
      + _SkinorByte(S, 20);
    Height := ((_SkinorByte(S, 21) * 256 + _SkinorByte(S, 22)) * 256 + _SkinorByte(S, 23)) * 256
      + _SkinorByte(S, 24);
  end;
end;

{ The frames in a strip of Kind. }
function _SkinorFrames(Kind: Byte): Integer;
begin
  if Kind = ikButton then
    Result := 4
  else if (Kind = ikCheckBox) or (Kind = ikRadio) then
    Result := 8
  else
    Result := 1;
end;

{ SkinorPictureFor for helper Helper: writes one line to Setup's log when the Files section
  has no Name ('' then) or its file is no picture (Loadable False). }
function _SkinorPictureOf(const Helper, Name: String; var Factor: Single;
  var Loadable: Boolean): String;
begin
  Result := SkinorPictureFor(Name, Factor);
  Loadable := False;
  if Result = '' then
    _SkinorLogPicture(Helper, Name, 'not in [Files] (Flags: dontcopy) nor in the temporary ' +
      'folder')
  else
    Loadable := _SkinorCheckPicture(Helper, Result);
end;

function _SkinorAddPicture(const Helper: String; Wnd: HWND; const Name: String; Left,
  Top: Integer; Kind: Byte; HitMargin: Integer; Enabled: Boolean; Alpha: Single;
  Cursor: Longword): Integer;
var
  Path: String;
  Factor: Single;
  W, H, DW, DH: Integer;
  Mode: Byte;
  Loadable: Boolean;
begin
  Result := -1;
  Path := _SkinorPictureOf(Helper, Name, Factor, Loadable);
  if Path = '' then
    Exit;
  Mode := smNatural;
  DW := 0;
  DH := 0;
  if SkinorPngSize(Path, W, H) then begin
    H := H div _SkinorFrames(Kind);
    DW := SkinorX(Round(W / Factor));
    DH := SkinorY(Round(H / Factor));
    if (DW <> W) or (DH <> H) then
      Mode := smStretch;
  end;
  Result := AddImgToLayers(Wnd, SkinorUtf8(Path), SkinorX(Left), SkinorY(Top), DW, DH, 0, 0,
    HitMargin, Mode, Kind, True, Enabled, Alpha, Cursor);
  if Result < 0 then
    _SkinorLogPicture(Helper, Path, 'AddImgToLayers failed: the window is not attached');
end;

{ ---- layers, labels and captions ---- }

{ Adds picture Name (from [Files]) at design point (Left, Top), scaled with the wizard: a
  @2x or @1.5x file that fits the scale shows at its own size, else the picture (a PNG) is
  stretched. Returns the layer's index, -1 for an unknown window or a picture missing from
  the [Files] section. A picture that is missing or no picture writes one line to Setup's
  log (/LOG), naming the helper and the file; so do the other helpers that take one. }
function SkinorLayer(Wnd: HWND; const Name: String; Left, Top: Integer; Kind: Byte;
  Enabled: Boolean; Cursor: Longword): Integer;
begin
  Result := _SkinorAddPicture('SkinorLayer', Wnd, Name, Left, Top, Kind, 0, Enabled, 1.0,
    Cursor);
end;

{ A picture that is decoration, not hit (SkinorNoHit): the window drags from it. }
function SkinorDecoration(Wnd: HWND; const Name: String; Left, Top: Integer;
  Alpha: Single): Integer;
begin
  Result := _SkinorAddPicture('SkinorDecoration', Wnd, Name, Left, Top, ikImage, SkinorNoHit,
    True, Alpha, 0);
end;

{ The design size (96 dpi) of one frame of picture Name from [Files]; False (sizes 0) if
  it is missing or no PNG. }
function SkinorDesignSize(const Name: String; Kind: Byte; var Width, Height: Integer): Boolean;
var
  Factor: Single;
begin
  Result := SkinorPngSize(SkinorPictureFor(Name, Factor), Width, Height);
  Width := Round(Width / Factor);
  Height := Round(Height / _SkinorFrames(Kind) / Factor);
end;

function _SkinorBackground(const Helper: String; Wnd: HWND; const Name: String;
  ClientWidth, ClientHeight: Integer): Boolean;
var
  Path: String;
  Factor: Single;
  W, H: Integer;
  Mode: Byte;
  Loadable: Boolean;
begin
  Result := False;
  Path := _SkinorPictureOf(Helper, Name, Factor, Loadable);
  if Path = '' then
    Exit;
  Mode := smStretch;
  if SkinorPngSize(Path, W, H) and (W = ClientWidth) and (H = ClientHeight) then
    Mode := smNatural;
  Result := SetBGImage(Wnd, SkinorUtf8(Path), 0, 0, ClientWidth, ClientHeight, Mode, True, 1.0,
    0);
  if Loadable and not Result then
    _SkinorLogRefused(Helper, Path, 'SetBGImage');
end;

{ The background from [Files], stretched to the window's client size unless a variant of
  that very size exists. False on failure (the background then stays as it was), with one
  line in Setup's log. }
function SkinorBackground(Wnd: HWND; const Name: String; ClientWidth,
  ClientHeight: Integer): Boolean;
begin
  Result := _SkinorBackground('SkinorBackground', Wnd, Name, ClientWidth, ClientHeight);
end;

{ The Style the DLL gets for a helper's caption: fitted to its rectangle (fsShrinkBit,
  fsEllipsisBit), or wrapped when the author's Style has SkinorWrapBit. }
function _SkinorCaptionStyle(Style: Integer): Integer;
begin
  if (Style and SkinorWrapBit) <> 0 then
    Result := Style and not (SkinorWrapBit or fsShrinkBit or fsEllipsisBit)
  else
    Result := Style or fsShrinkBit or fsEllipsisBit;
end;

{ Sets Text with the look SkinorCaption gave the element. False if it has none. }
function SkinorSetText(Wnd: HWND; Index: Integer; const Text: String): Boolean;
var
  I: Integer;
  C: _SkinorItem;
begin
  Result := False;
  I := _SkinorFind(Wnd, Index);
  if I < 0 then
    Exit;
  if _SkinorItems[I].HasCaption then begin
    C := _SkinorItems[I];
    Result := SetImgText(Wnd, Index, SkinorUtf8(Text), SkinorX(C.Left), SkinorY(C.Top),
      SkinorX(C.Width), SkinorY(C.Height), C.HAlign, saCenter, SkinorUtf8(SkinorFace),
      SkinorPt(C.Size), _SkinorCaptionStyle(C.Style), C.Colors, False);
  end;
end;

{ A GDI+ caption in SkinorFace on element Index, at a design rectangle in the element's own
  coordinates, vertically centred; Size in points at 96 dpi. It fits the rectangle: each line
  (#10 breaks one) shrinks down to 60 % of Size, then ends in an ellipsis; with SkinorWrapBit
  in Style it wraps instead. The look is kept for SkinorSetText. False for a bad window or
  index. }
function SkinorCaption(Wnd: HWND; Index: Integer; const Text: String; Left, Top, Width,
  Height, HAlign: Integer; Size: Single; Style: Integer;
  var Colors: TCaptionColors): Boolean;
var
  I: Integer;
begin
  I := _SkinorItemOf(Wnd, Index);
  _SkinorItems[I].HasCaption := True;
  _SkinorItems[I].Left := Left;
  _SkinorItems[I].Top := Top;
  _SkinorItems[I].Width := Width;
  _SkinorItems[I].Height := Height;
  _SkinorItems[I].HAlign := HAlign;
  _SkinorItems[I].Size := Size;
  _SkinorItems[I].Style := Style;
  _SkinorItems[I].Colors := Colors;
  Result := SkinorSetText(Wnd, Index, Text);
end;

{ A label: a blank, decorative layer (SkinorNoHit, so the window drags from it) at a design
  rectangle, with a caption filling it. Returns its index, -1 for an unknown window. }
function SkinorLabel(Wnd: HWND; const Text: String; Left, Top, Width, Height,
  HAlign: Integer; Size: Single; Style: Integer; var Colors: TCaptionColors): Integer;
begin
  Result := AddImgToLayers(Wnd, '', SkinorX(Left), SkinorY(Top), SkinorX(Width),
    SkinorY(Height), 0, 0, SkinorNoHit, smNatural, ikImage, True, True, 1.0, 0);
  if Result >= 0 then
    SkinorCaption(Wnd, Result, Text, 0, 0, Width, Height, HAlign, Size, Style, Colors);
end;

{ A push button: picture Name (a strip of 4 frames) at design point (Left, Top) with the
  hand cursor and Text centred on it, 10 points bold in Colors. -1 on failure. }
function SkinorButton(Wnd: HWND; const Name: String; Left, Top: Integer; const Text: String;
  var Colors: TCaptionColors): Integer;
var
  W, H: Integer;
begin
  Result := _SkinorAddPicture('SkinorButton', Wnd, Name, Left, Top, ikButton, 0, True, 1.0,
    SkinorCursor(IDC_HAND));
  if (Result >= 0) and SkinorDesignSize(Name, ikButton, W, H) then
    SkinorCaption(Wnd, Result, Text, 0, 0, W, H, saCenter, 10, fsBoldBit, Colors);
end;

{ The hint of element Index (-1: the background): a standard tooltip with Text that shows
  while the pointer rests on it ('' removes it). False for a bad window or index. }
function SkinorHint(Wnd: HWND; Index: Integer; const Text: String): Boolean;
var
  None: TCaptionColors;
begin
  Result := SetImgText(Wnd, Index, SkinorUtf8(Text), 0, 0, 0, 0, 0, 0, '', 0, fsHintBit, None,
    False);
end;

{ A stock caption for a skinned one: '&&' becomes '&', a lone '&' (a mnemonic) goes. }
function SkinorNoPrefix(const S: String): String;
begin
  Result := S;
  StringChangeEx(Result, '&&', #1, True);
  StringChangeEx(Result, '&', '', True);
  StringChangeEx(Result, #1, '&', True);
end;

{ ---- clicks and radio groups ---- }

{ What a wizard button or close button does (_SkinorActBack ... _SkinorActClose). }
procedure _SkinorAct(Wnd: HWND; Action: Integer);
var
  F: Integer;
begin
  case Action of
    _SkinorActBack: WizardForm.BackButton.OnClick(WizardForm.BackButton);
    _SkinorActNext: WizardForm.NextButton.OnClick(WizardForm.NextButton);
    _SkinorActCancel: WizardForm.CancelButton.OnClick(WizardForm.CancelButton);
    _SkinorActClose: begin
        F := _SkinorFind(Wnd, _SkinorWindowItem);
        if F >= 0 then
          _SkinorItems[F].Form.Close
        else if Wnd = WizardForm.Handle then
          WizardForm.Close;
      end;
  end;
end;

{ The one click callback of the helpers: keeps a radio group exclusive, drives the wizard,
  then runs the author's handler. }
procedure _SkinorDispatch(Wnd: HWND; Index: Integer);
var
  I, E: Integer;
  Item: _SkinorItem;
begin
  E := _SkinorFind(Wnd, Index);
  if E < 0 then
    Exit;
  Item := _SkinorItems[E];
  if Item.Group > 0 then begin
    for I := 0 to GetArrayLength(_SkinorItems) - 1 do
      if (_SkinorItems[I].Wnd = Wnd) and (_SkinorItems[I].Group = Item.Group) then
        SetImgChecked(Wnd, _SkinorItems[I].Index, _SkinorItems[I].Index = Index);
    ApplyChanges(Wnd);
  end;
  if Item.Action <> _SkinorActNone then
    _SkinorAct(Wnd, Item.Action);
  if Item.HasHandler then
    Item.Handler(Wnd, Index);
end;

{ Makes the dispatcher element Index's click callback; returns the element's item. }
function _SkinorDispatchTo(Wnd: HWND; Index: Integer): Integer;
begin
  Result := _SkinorItemOf(Wnd, Index);
  if _SkinorDispatchAddr = 0 then
    _SkinorDispatchAddr := CreateCallback(@_SkinorDispatch);
  SetImgEvents(Wnd, Index, _SkinorDispatchAddr);
  _SkinorItems[Result].Dispatched := True;
end;

{ A click on layer Index (none if it is below 0) does Action (_SkinorActBack ...). }
procedure _SkinorSetAction(Wnd: HWND; Index, Action: Integer);
var
  E: Integer;
begin
  if Index < 0 then
    Exit;
  E := _SkinorDispatchTo(Wnd, Index);
  _SkinorItems[E].Action := Action;
end;

{ Runs Handler on each click of element Index (-1: the background), after what the helpers
  do for it (radio group, wizard button). }
procedure SkinorOnClick(Wnd: HWND; Index: Integer; Handler: TSkinorClick);
var
  E: Integer;
begin
  E := _SkinorDispatchTo(Wnd, Index);
  _SkinorItems[E].Handler := Handler;
  _SkinorItems[E].HasHandler := True;
end;

{ Keeps the radio buttons Radios of Wnd exclusive: a click checks one, unchecks the rest. }
procedure SkinorRadioGroup(Wnd: HWND; const Radios: array of Integer);
var
  I, E: Integer;
begin
  _SkinorGroups := _SkinorGroups + 1;
  for I := 0 to GetArrayLength(Radios) - 1 do begin
    E := _SkinorDispatchTo(Wnd, Radios[I]);
    _SkinorItems[E].Group := _SkinorGroups;
  end;
end;

{ Layer Index closes its window: the wizard (as its Cancel does, with the confirmation the
  script's CancelButtonClick asks for), or a SkinorForm (Close: a modal form returns mrCancel). }
procedure SkinorCloseButton(Wnd: HWND; Index: Integer);
begin
  _SkinorSetAction(Wnd, Index, _SkinorActClose);
end;

{ ---- custom forms ---- }

procedure _SkinorFormDestroyed(Sender: TObject);
var
  I: Integer;
  Wnd: HWND;
begin
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if (_SkinorItems[I].Index = _SkinorWindowItem) and
       (TObject(_SkinorItems[I].Form) = Sender) then begin
      Wnd := _SkinorItems[I].Wnd;
      DetachSkinor(Wnd);
      _SkinorForget(Wnd);
      Exit;
    end;
end;

{ Skins a form of the script's own (CreateCustomForm) as a borderless, draggable window of
  design size Width x Height with Background from [Files]; Esc closes it (ModalResult
  mrCancel, through a stock Cancel button parked out of sight); freeing the form detaches
  it. Takes the form's OnDestroy. Returns the window, 0 on failure. }
function SkinorForm(Form: TSetupForm; Width, Height: Integer; Color: TColor;
  const Background: String): HWND;
var
  Esc: TNewButton;
  I: Integer;
begin
  Form.BorderStyle := bsNone;
  { The host would grow the form by WizardSizePercent when it shows it (the modern style's
    default is 120 %), past its skin: it keeps its size, centred on the wizard. }
  Form.SizeAndCenterOnShow := False;
  Form.ClientWidth := SkinorX(Width);
  Form.ClientHeight := SkinorY(Height);
  Form.Position := poDesigned;
  Form.Left := WizardForm.Left + (WizardForm.Width - Form.Width) div 2;
  Form.Top := WizardForm.Top + (WizardForm.Height - Form.Height) div 2;
  Esc := TNewButton.Create(Form);
  Esc.Parent := Form;
  Esc.Cancel := True;
  Esc.ModalResult := mrCancel;
  Esc.SetBounds(0, -100, 10, 10);
  Result := Form.Handle;
  if not AttachSkinor(Result, True, Color) then begin
    Result := 0;
    Exit;
  end;
  _SkinorBackground('SkinorForm', Result, Background, Form.ClientWidth, Form.ClientHeight);
  I := _SkinorItemOf(Result, _SkinorWindowItem);
  _SkinorItems[I].Form := Form;
  Form.OnDestroy := @_SkinorFormDestroyed;
  _SkinorFormsUsed := True;
end;

{ ---- the wizard recipe ---- }

{ The wizard's Welcome and Finished pages lie outside the inner notebook: their bitmaps
  go, their headings become the skin's title, their text fills the card inside its padding,
  where the inner pages' controls start. Laid out again each time they come: the Finished
  page's controls keep their places under its text. }
procedure _SkinorLayOutOuterPages;
var
  DX, DY, Pad, W: Integer;
begin
  Pad := _SkinorCardPad;
  W := _SkinorCardW - 2 * Pad;
  WizardForm.WelcomePage.SetBounds(0, 0, _SkinorCardW, _SkinorCardH);
  WizardForm.FinishedPage.SetBounds(0, 0, _SkinorCardW, _SkinorCardH);
  WizardForm.WizardBitmapImage.Hide;
  WizardForm.WizardBitmapImage2.Hide;
  WizardForm.WelcomeLabel1.Hide;
  WizardForm.WelcomeLabel2.SetBounds(Pad, Pad, W, _SkinorCardH - 2 * Pad);
  WizardForm.FinishedHeadingLabel.Hide;
  DX := WizardForm.FinishedLabel.Left - Pad;
  DY := WizardForm.FinishedLabel.Top - Pad;
  WizardForm.FinishedLabel.SetBounds(Pad, Pad, W, WizardForm.FinishedLabel.Height);
  WizardForm.YesRadio.SetBounds(WizardForm.YesRadio.Left - DX, WizardForm.YesRadio.Top - DY,
    W, WizardForm.YesRadio.Height);
  WizardForm.NoRadio.SetBounds(WizardForm.NoRadio.Left - DX, WizardForm.NoRadio.Top - DY,
    W, WizardForm.NoRadio.Height);
  WizardForm.RunList.SetBounds(WizardForm.RunList.Left - DX, WizardForm.RunList.Top - DY,
    W, WizardForm.RunList.Height);
  WizardForm.WelcomePage.Color := WizardForm.InnerPage.Color;
  WizardForm.FinishedPage.Color := WizardForm.InnerPage.Color;
end;

{ Size, pages on the card, stock buttons parked: again whenever the host resized it. }
procedure _SkinorLayOutWizard;
begin
  WizardForm.ClientWidth := _SkinorWizardW;
  WizardForm.ClientHeight := _SkinorWizardH;
  WizardForm.OuterNotebook.SetBounds(_SkinorCardL, _SkinorCardT, _SkinorCardW, _SkinorCardH);
  { A notebook sizes a page only when it shows it, and the page's anchored controls then
    move by the difference: every page the card holds is given its size now. }
  WizardForm.InnerPage.SetBounds(0, 0, _SkinorCardW, _SkinorCardH);
  WizardForm.InnerNotebook.SetBounds(_SkinorCardPad, _SkinorCardPad,
    _SkinorCardW - 2 * _SkinorCardPad, _SkinorCardH - 2 * _SkinorCardPad);
  { Out of sight but visible and enabled: Enter (Next is the default button), Esc (Cancel),
    Tab, the mnemonics and screen readers still reach them. }
  WizardForm.BackButton.Top := -100;
  WizardForm.NextButton.Top := -100;
  WizardForm.CancelButton.Top := -100;
end;

{ A skinned wizard button follows its stock button: caption, enabled, visible. }
procedure _SkinorMirror(Layer: Integer; Button: TNewButton);
begin
  if Layer < 0 then
    Exit;
  SkinorSetText(_SkinorWizardWnd, Layer, SkinorNoPrefix(Button.Caption));
  SetImgEnabled(_SkinorWizardWnd, Layer, Button.Enabled);
  SetImgVisible(_SkinorWizardWnd, Layer, Button.Visible);
end;

{ Mirrors the stock buttons and the page's title on the skin. Runs on every page change. }
procedure _SkinorSyncWizard;
var
  Title, Desc: String;
  Id, L, T: Integer;
begin
  if _SkinorWizardWnd = 0 then
    Exit;
  if (WizardForm.ClientWidth <> _SkinorWizardW) or
     (WizardForm.ClientHeight <> _SkinorWizardH) then begin
    { The host grew the wizard after InitializeWizard: back to the skin's size, centred
      where the host centred it. }
    L := WizardForm.Left + (WizardForm.ClientWidth - _SkinorWizardW) div 2;
    T := WizardForm.Top + (WizardForm.ClientHeight - _SkinorWizardH) div 2;
    _SkinorLayOutWizard;
    _SkinorWizardRestored := _SkinorWizardRestored + 1;
    WizardForm.Left := L;
    WizardForm.Top := T;
  end;
  Id := WizardForm.CurPageID;
  { Laid out again when they come, in case the host moved their labels. }
  if (Id = wpWelcome) or (Id = wpFinished) then
    _SkinorLayOutOuterPages;
  if Id = wpWelcome then begin
    Title := WizardForm.WelcomeLabel1.Caption;
    Desc := '';
  end else if Id = wpFinished then begin
    Title := WizardForm.FinishedHeadingLabel.Caption;
    Desc := '';
  end else begin
    Title := WizardForm.PageNameLabel.Caption;
    Desc := WizardForm.PageDescriptionLabel.Caption;
  end;
  { The stock headings break lines with #13#10; a title is one line. }
  StringChangeEx(Title, #13#10, ' ', True);
  SkinorSetText(_SkinorWizardWnd, _SkinorTitleLayer, Trim(Title));
  SkinorSetText(_SkinorWizardWnd, _SkinorDescLayer, Desc);
  _SkinorMirror(_SkinorBackLayer, WizardForm.BackButton);
  _SkinorMirror(_SkinorNextLayer, WizardForm.NextButton);
  _SkinorMirror(_SkinorCancelLayer, WizardForm.CancelButton);
  ApplyChanges(_SkinorWizardWnd);
end;

{ Skins the wizard in one call (from InitializeWizard): a borderless, draggable window of
  design size Width x Height with Background from [Files] (Color where it shows nothing),
  the wizard's pages (Welcome and Finished too) on a card at CardLeft, CardTop, CardWidth,
  CardHeight, the stock buttons parked where the keyboard still reaches them. Classic and
  modern style; a host that resizes the wizard later is undone. Returns the window. }
function SkinorWizard(Width, Height: Integer; Color: TColor; const Background: String;
  CardLeft, CardTop, CardWidth, CardHeight: Integer): HWND;
begin
  _SkinorWizardW := SkinorX(Width);
  _SkinorWizardH := SkinorY(Height);
  _SkinorCardL := SkinorX(CardLeft);
  _SkinorCardT := SkinorY(CardTop);
  _SkinorCardW := SkinorX(CardWidth);
  _SkinorCardH := SkinorY(CardHeight);
  { The card's padding: the gap the host leaves between the Welcome page's side bitmap and
    its text (12 design pixels in Inno Setup 6), measured before the recipe moves them. }
  _SkinorCardPad := WizardForm.WelcomeLabel2.Left - WizardForm.WizardBitmapImage.Left -
    WizardForm.WizardBitmapImage.Width;
  if (_SkinorCardPad <= 0) or (_SkinorCardPad > SkinorX(24)) then
    _SkinorCardPad := SkinorX(12);
  _SkinorTitleLayer := -2;
  _SkinorDescLayer := -2;
  _SkinorBackLayer := -1;
  _SkinorNextLayer := -1;
  _SkinorCancelLayer := -1;
  WizardForm.BorderStyle := bsNone;
  { A resizable wizard (the modern style's default) may not shrink below its first size. }
  WizardForm.Constraints.MinWidth := 0;
  WizardForm.Constraints.MinHeight := 0;
  WizardForm.Position := poScreenCenter;
  WizardForm.MainPanel.Hide;
  WizardForm.Bevel1.Hide;
  WizardForm.Bevel.Hide;
  _SkinorLayOutWizard;
  _SkinorLayOutOuterPages;
  Result := WizardForm.Handle;
  if AttachSkinor(Result, True, Color) then begin
    _SkinorBackground('SkinorWizard', Result, Background, _SkinorWizardW, _SkinorWizardH);
    _SkinorWizardWnd := Result;
  end else
    Result := 0;
end;

{ Layers that carry the page's title and description (made with SkinorLabel; -2 none). }
procedure SkinorWizardTitle(Title, Description: Integer);
begin
  _SkinorTitleLayer := Title;
  _SkinorDescLayer := Description;
end;

{ Layers (with a SkinorCaption) that stand for the stock Back, Next and Cancel (-1 none):
  a click presses the stock button; caption, enabled and visible follow it on every page. }
procedure SkinorWizardButtons(Back, Next, Cancel: Integer);
begin
  _SkinorBackLayer := Back;
  _SkinorNextLayer := Next;
  _SkinorCancelLayer := Cancel;
  _SkinorSetAction(_SkinorWizardWnd, Back, _SkinorActBack);
  _SkinorSetAction(_SkinorWizardWnd, Next, _SkinorActNext);
  _SkinorSetAction(_SkinorWizardWnd, Cancel, _SkinorActCancel);
end;

<event('CurPageChanged')>
procedure _SkinorCurPageChanged(CurPageID: Integer);
begin
  _SkinorSyncWizard;
end;

{ ---- rounded corners ---- }

type
  _SkinorRect = record
    Left, Top, Right, Bottom: Integer;
  end;

function _SkinorRoundRectRgn(Left, Top, Right, Bottom, EllipseWidth,
  EllipseHeight: Integer): Longword;
  external 'CreateRoundRectRgn@gdi32.dll stdcall';
function _SkinorSetShape(Wnd: HWND; Rgn: Longword; Redraw: Longword): Integer;
  external 'SetWindowRgn@user32.dll stdcall';
function _SkinorWindowRect(Wnd: HWND; var Rect: _SkinorRect): Longword;
  external 'GetWindowRect@user32.dll stdcall';

var
  _SkinorRoundWnd: HWND;
  _SkinorRoundRadius: Integer;
  _SkinorRoundWidth, _SkinorRoundHeight: Integer;

{ Rounds the window's corners: Radius design pixels (scaled with the wizard; 0 gives the
  window its rectangle back). The wizard's corners stay round when the host or the recipe
  resizes it (checked at each page change). False for a window that is gone. }
function SkinorRoundCorners(Wnd: HWND; Radius: Integer): Boolean;
var
  R: _SkinorRect;
  D: Integer;
begin
  Result := _SkinorWindowRect(Wnd, R) <> 0;
  if not Result then
    Exit;
  _SkinorRoundWnd := Wnd;
  _SkinorRoundRadius := Radius;
  _SkinorRoundWidth := R.Right - R.Left;
  _SkinorRoundHeight := R.Bottom - R.Top;
  if Radius <= 0 then begin
    _SkinorSetShape(Wnd, 0, 1);
    Exit;
  end;
  D := 2 * SkinorX(Radius);
  { The region's right and bottom edges are exclusive; the window owns the region. }
  _SkinorSetShape(Wnd, _SkinorRoundRectRgn(0, 0, R.Right - R.Left + 1, R.Bottom - R.Top + 1,
    D, D), 1);
end;

<event('CurPageChanged')>
procedure _SkinorRoundPageChanged(CurPageID: Integer);
var
  R: _SkinorRect;
begin
  if (_SkinorRoundWnd <> 0) and (_SkinorWindowRect(_SkinorRoundWnd, R) <> 0) and
     ((R.Right - R.Left <> _SkinorRoundWidth) or (R.Bottom - R.Top <> _SkinorRoundHeight)) then
    SkinorRoundCorners(_SkinorRoundWnd, _SkinorRoundRadius);
end;

{ ---- the progress bar ---- }

var
  _SkinorBarWnd: HWND;
  _SkinorBarTrack, _SkinorBarFill, _SkinorBarText: Integer;
  { The fill's rectangle when the work is done, in window pixels. }
  _SkinorBarLeft, _SkinorBarTop, _SkinorBarWidth, _SkinorBarHeight: Integer;
  _SkinorBarDone: Integer;

{ Shows the part Done of Max of the work (Max <= 0: none): the fill as wide as that part,
  the text layer 'n %'. }
procedure SkinorProgress(Done, Max: Integer);
var
  W, Percent: Integer;
begin
  if (_SkinorBarWnd = 0) or (_SkinorBarFill < 0) then
    Exit;
  W := 0;
  Percent := 0;
  if (Max > 0) and (Done > 0) then begin
    if Done > Max then
      Done := Max;
    W := Round(_SkinorBarWidth * (Done * 1.0 / Max));
    Percent := Round(Done * 100.0 / Max);
  end;
  if W <> _SkinorBarDone then begin
    _SkinorBarDone := W;
    if W > 0 then
      SetImgBounds(_SkinorBarWnd, _SkinorBarFill, _SkinorBarLeft, _SkinorBarTop, W,
        _SkinorBarHeight, 0, 0, SkinorNoHit, smStretch, ikImage);
    SetImgVisible(_SkinorBarWnd, _SkinorBarFill, (W > 0) and
      (WizardForm.CurPageID = wpInstalling));
  end;
  if _SkinorBarText >= 0 then
    SkinorSetText(_SkinorBarWnd, _SkinorBarText, Format('%d %%', [Percent]));
  ApplyChanges(_SkinorBarWnd);
end;

{ Shows or hides the bar (the include does it on each page change: the Installing page
  only). }
procedure SkinorProgressShown(Shown: Boolean);
begin
  if _SkinorBarWnd = 0 then
    Exit;
  if _SkinorBarTrack >= 0 then
    SetImgVisible(_SkinorBarWnd, _SkinorBarTrack, Shown);
  SetImgVisible(_SkinorBarWnd, _SkinorBarFill, Shown and (_SkinorBarDone > 0));
  if _SkinorBarText >= 0 then
    SetImgVisible(_SkinorBarWnd, _SkinorBarText, Shown);
  ApplyChanges(_SkinorBarWnd);
end;

{ A skinned progress bar for the Installing page, which follows Setup's own: Track (a
  picture from the Files section) at design point (Left, Top) and Fill over it, stretched
  to the part done (give it
  a picture that stretches well across its width); Text, a layer of yours (a SkinorLabel;
  -1 none), shows 'n %'. All three show on the Installing page only. Setup's own bar stays
  where the page has it, for screen readers. Returns the fill's layer, -1 on failure. }
function SkinorProgressBar(Wnd: HWND; const Track, Fill: String; Left, Top,
  Text: Integer): Integer;
var
  W, H: Integer;
begin
  Result := -1;
  _SkinorBarWnd := 0;
  _SkinorBarTrack := SkinorDecoration(Wnd, Track, Left, Top, 1.0);
  if not SkinorDesignSize(Fill, ikImage, W, H) then begin
    _SkinorLogPicture('SkinorProgressBar', Fill, 'its size is unknown (no PNG): no progress bar');
    Exit;
  end;
  Result := SkinorDecoration(Wnd, Fill, Left, Top, 1.0);
  if Result < 0 then
    Exit;
  _SkinorBarWnd := Wnd;
  _SkinorBarFill := Result;
  _SkinorBarText := Text;
  _SkinorBarLeft := SkinorX(Left);
  _SkinorBarTop := SkinorY(Top);
  _SkinorBarWidth := SkinorX(W);
  _SkinorBarHeight := SkinorY(H);
  _SkinorBarDone := -1;
  SkinorProgress(0, 0);
  SkinorProgressShown(WizardForm.CurPageID = wpInstalling);
end;

<event('CurPageChanged')>
procedure _SkinorProgressPageChanged(CurPageID: Integer);
begin
  SkinorProgressShown(CurPageID = wpInstalling);
end;

<event('CurInstallProgressChanged')>
procedure _SkinorProgressChanged(CurProgress, MaxProgress: Integer);
begin
  SkinorProgress(CurProgress, MaxProgress);
end;

{ ---- the end ---- }

{ The end of every script that uses Skinor: clears the click callbacks the helpers set
  (SkinorOnClick, SkinorRadioGroup, SkinorWizardButtons, SkinorCloseButton), then
  UninitSkinor. Runs by itself in DeinitializeSetup, before the script's own, once the wizard
  recipe, SkinorForm or a click helper was used; calling it again does nothing. True (what
  UninitSkinor gives). }
function SkinorEnd: Boolean;
var
  I: Integer;
begin
  Result := True;
  if _SkinorEnded then
    Exit;
  _SkinorEnded := True;
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if _SkinorItems[I].Dispatched then
      SetImgEvents(_SkinorItems[I].Wnd, _SkinorItems[I].Index, 0);
  Result := UninitSkinor;
end;

<event('DeinitializeSetup')>
procedure _SkinorDeinitializeSetup;
begin
  if (_SkinorWizardWnd <> 0) or _SkinorFormsUsed or (_SkinorDispatchAddr <> 0) then
    SkinorEnd;
end;
#else
{ ---- The end (Inno Setup 5.6: no callbacks, so none to clear) ---- }

{ The end of every script that uses Skinor: UninitSkinor, once; calling it again does
  nothing. Call it in DeinitializeSetup. True (what UninitSkinor gives). }
var
  _SkinorEnded: Boolean;

function SkinorEnd: Boolean;
begin
  Result := True;
  if _SkinorEnded then
    Exit;
  _SkinorEnded := True;
  Result := UninitSkinor;
end;
#endif
#endif

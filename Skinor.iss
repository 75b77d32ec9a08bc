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

; The skin's theme unless the command line says (/SKINTHEME=dark or light): define
; SkinorTheme "dark" or "light" before the include; "system" (the default) follows Windows'
; app theme. See SkinorThemeIsDark.
#ifndef SkinorTheme
  #define SkinorTheme "system"
#endif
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

{ ---- Every host: colours and contrast, Windows' app theme, high contrast ---- }

const
  { The least contrast text keeps against its background: WCAG 2, level AA, body text. }
  SkinorMinContrast = 4.5;

var
  _SkinorThemeRead, _SkinorThemeDark: Boolean;
  _SkinorContrastRead, _SkinorContrastOn, _SkinorContrastSaid: Boolean;

{ The $00BBGGRR a TColor shows: a system colour (clWindow, clBtnFace...: negative, its index
  in the low byte) as the system has it now; any other value keeps its low three bytes
  (clNone and clDefault, which are no colours, read as white and black). }
function SkinorRgb(Color: TColor): TColor;
begin
  if Color < 0 then
    Result := _SkinorGetSysColor(Color and $FF) and $FFFFFF
  else
    Result := Color and $FFFFFF;
end;

{ X^0.4 for 0 < X <= 1, from square roots: 0.4 is 0.0110 0110 0110... in binary, and Pascal
  Script has Sqrt but no Power. Forty roots leave an error below 1e-12. }
function _SkinorPow04(X: Extended): Extended;
var
  I: Integer;
  R: Extended;
begin
  Result := 1.0;
  R := X;
  for I := 1 to 40 do begin
    R := Sqrt(R);
    if (I mod 4 = 2) or (I mod 4 = 3) then
      Result := Result * R;
  end;
end;

{ One sRGB channel (0..255) as linear light (0..1), as WCAG 2 defines it. }
function _SkinorLinear(C: Integer): Extended;
var
  S: Extended;
begin
  S := C / 255.0;
  if S <= 0.04045 then
    Result := S / 12.92
  else begin
    S := (S + 0.055) / 1.055;
    Result := S * S * _SkinorPow04(S);
  end;
end;

{ The relative luminance of a colour (WCAG 2): 0 for black, 1 for white. }
function SkinorLuminance(Color: TColor): Extended;
var
  C: Integer;
begin
  C := SkinorRgb(Color);
  Result := 0.2126 * _SkinorLinear(C and $FF) + 0.7152 * _SkinorLinear((C shr 8) and $FF) +
    0.0722 * _SkinorLinear((C shr 16) and $FF);
end;

{ The contrast ratio of two colours (WCAG 2), from 1 (equal) to 21 (black and white). }
function SkinorContrast(A, B: TColor): Extended;
var
  La, Lb: Extended;
begin
  La := SkinorLuminance(A) + 0.05;
  Lb := SkinorLuminance(B) + 0.05;
  if La >= Lb then
    Result := La / Lb
  else
    Result := Lb / La;
end;

{ Part / Whole of the way from A to B, channel by channel (both resolved first). }
function _SkinorBlend(A, B: TColor; Part, Whole: Integer): TColor;
var
  I, Ca, Cb: Integer;
begin
  A := SkinorRgb(A);
  B := SkinorRgb(B);
  Result := 0;
  for I := 0 to 2 do begin
    Ca := (A shr (8 * I)) and $FF;
    Cb := (B shr (8 * I)) and $FF;
    Result := Result or ((Ca + Round((Cb - Ca) * Part / Whole)) shl (8 * I));
  end;
end;

{ A colour Percent (0..100, clamped) of the way from A to B. }
function SkinorMix(A, B: TColor; Percent: Integer): TColor;
begin
  if Percent < 0 then
    Percent := 0
  else if Percent > 100 then
    Percent := 100;
  Result := _SkinorBlend(A, B, Percent, 100);
end;

{ C reads on Back (luminance Lb) with the least contrast, on the side of Back that Lighter
  says: the test the search below bisects, false up to one step, true from there on. }
function _SkinorReaches(C, Back: TColor; Lb: Extended; Lighter: Boolean): Boolean;
begin
  Result := (SkinorContrast(C, Back) >= SkinorMinContrast) and
    ((SkinorLuminance(C) > Lb) = Lighter);
end;

{ Text as it reads on Back: Text itself when the two have a contrast of at least 4.5:1
  (SkinorMinContrast), else the colour nearest to Text, on its way to white or to black
  (whichever contrasts more with Back), that has it. Every background has one: white or
  black contrasts at least 4.58:1 with any colour. }
function SkinorReadable(Text, Back: TColor): TColor;
var
  Target: TColor;
  Lb: Extended;
  Lo, Hi, Mid: Integer;
  Lighter: Boolean;
begin
  Result := Text;
  if SkinorContrast(Text, Back) >= SkinorMinContrast then
    Exit;
  Lighter := SkinorContrast(clWhite, Back) >= SkinorContrast(clBlack, Back);
  if Lighter then
    Target := $FFFFFF
  else
    Target := 0;
  Lb := SkinorLuminance(Back);
  { Lighter (or darker) along the way, the luminance only grows (or shrinks): the test fails
    up to one point and holds after it. Lo fails, Hi holds. }
  Lo := 0;
  Hi := 1024;
  while Hi - Lo > 1 do begin
    Mid := (Lo + Hi) div 2;
    if _SkinorReaches(_SkinorBlend(Text, Target, Mid, 1024), Back, Lb, Lighter) then
      Hi := Mid
    else
      Lo := Mid;
  end;
  Result := _SkinorBlend(Text, Target, Hi, 1024);
end;

{ A colour as a script writes it: $BBGGRR. }
function _SkinorHex(Color: TColor): String;
begin
  Result := '$' + Format('%.6x', [SkinorRgb(Color)]);
end;

{ SkinorReadable for helper Helper, which writes one line to Setup's log when it corrects. }
function _SkinorReadableFor(const Helper, What: String; Text, Back: TColor): TColor;
begin
  Result := SkinorReadable(Text, Back);
  if Result <> Text then
    Log(Format('Skinor: %s: %s %s on %s has a contrast of %.2f:1, below %.1f:1: drawn in %s ' +
      '(%.2f:1)', [Helper, What, _SkinorHex(Text), _SkinorHex(Back),
      SkinorContrast(Text, Back), SkinorMinContrast, _SkinorHex(Result),
      SkinorContrast(Result, Back)]));
end;

{ True when the skin takes its dark set of pictures and colours. The command line decides
  first (/SKINTHEME=dark or /SKINTHEME=light), then the script (#define SkinorTheme "dark" or
  "light" before the include), then Windows' app theme: HKCU\Software\Microsoft\Windows\
  CurrentVersion\Themes\Personalize, AppsUseLightTheme 0 is dark; without it, light. Read
  once; another word than dark, light or system writes one line to Setup's log. }
function SkinorThemeIsDark: Boolean;
var
  Choice: String;
  Light: Cardinal;
begin
  if not _SkinorThemeRead then begin
    _SkinorThemeRead := True;
    Choice := Lowercase(Trim(ExpandConstant('{param:SKINTHEME|{#SkinorTheme}}')));
    if Choice = 'dark' then
      _SkinorThemeDark := True
    else if Choice = 'light' then
      _SkinorThemeDark := False
    else begin
      if (Choice <> '') and (Choice <> 'system') then
        Log('Skinor: SkinorThemeIsDark: theme ''' + Choice + ''' is neither dark, light ' +
          'nor system: Windows'' app theme decides');
      _SkinorThemeDark := RegQueryDWordValue(HKEY_CURRENT_USER,
        'Software\Microsoft\Windows\CurrentVersion\Themes\Personalize', 'AppsUseLightTheme',
        Light) and (Light = 0);
    end;
  end;
  Result := _SkinorThemeDark;
end;

{ Light or Dark, as SkinorThemeIsDark says. }
function SkinorThemeColor(Light, Dark: TColor): TColor;
begin
  if SkinorThemeIsDark then
    Result := Dark
  else
    Result := Light;
end;

{ True when Windows' high-contrast mode is on (SPI_GETHIGHCONTRAST, HCF_HIGHCONTRASTON): the
  user chose the colours every window shows. Read once: the skin steps aside for the whole
  run, or for none of it. }
function SkinorHighContrast: Boolean;
var
  Info: _SkinorHighContrastInfo;
begin
  if not _SkinorContrastRead then begin
    _SkinorContrastRead := True;
    Info.Size := 12;
    Info.Flags := 0;
    Info.Scheme := 0;
    _SkinorContrastOn := (_SkinorSystemParametersInfo($42 { SPI_GETHIGHCONTRAST }, 12, Info,
      0) <> 0) and ((Info.Flags and 1 { HCF_HIGHCONTRASTON }) <> 0);
  end;
  Result := _SkinorContrastOn;
end;

{ True when helper Helper steps aside for high contrast; the first one to do so writes why
  to Setup's log. }
function _SkinorStepAside(const Helper: String): Boolean;
begin
  Result := SkinorHighContrast;
  if Result and not _SkinorContrastSaid then begin
    _SkinorContrastSaid := True;
    Log('Skinor: ' + Helper + ': Windows'' high-contrast mode is on: the skin steps aside ' +
      'and the windows show as Setup draws them, in the user''s colours');
  end;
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

{ The face of the helpers' captions: SkinorFont if the script set it, else one GDI+ draws:
  Liberation Sans under Wine, Segoe UI on Windows, else Arial. None of these has Chinese,
  Japanese or Korean letters: for those, set SkinorFont (docs/reference.md). }
function SkinorFace: String;
begin
  if SkinorFont = '' then begin
    if FontExists('Liberation Sans') then
      SkinorFont := 'Liberation Sans'
    else if FontExists('Segoe UI') then
      SkinorFont := 'Segoe UI'
    else
      SkinorFont := 'Arial';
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
  if (Wnd = 0) and SkinorHighContrast then
    Exit;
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
  if (Wnd = 0) and SkinorHighContrast then
    Exit;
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
      SkinorPt(C.Size), C.Style, C.Colors, False);
  end;
end;

{ A GDI+ caption in SkinorFace on element Index, at a design rectangle in the element's own
  coordinates, vertically centred; Size in points at 96 dpi. The look is kept for
  SkinorSetText. False for a bad window or index. }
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
  Result := 0;
  if _SkinorStepAside('SkinorForm') then
    Exit;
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
  go, their headings become the skin's title, their text fills the card. }
procedure _SkinorLayOutOuterPages;
var
  DX, DY: Integer;
begin
  WizardForm.WelcomePage.SetBounds(0, 0, _SkinorCardW, _SkinorCardH);
  WizardForm.FinishedPage.SetBounds(0, 0, _SkinorCardW, _SkinorCardH);
  WizardForm.WizardBitmapImage.Hide;
  WizardForm.WizardBitmapImage2.Hide;
  WizardForm.WelcomeLabel1.Hide;
  WizardForm.WelcomeLabel2.SetBounds(0, 0, _SkinorCardW, _SkinorCardH);
  WizardForm.FinishedHeadingLabel.Hide;
  DX := WizardForm.FinishedLabel.Left;
  DY := WizardForm.FinishedLabel.Top;
  WizardForm.FinishedLabel.SetBounds(0, 0, _SkinorCardW, WizardForm.FinishedLabel.Height);
  WizardForm.YesRadio.SetBounds(WizardForm.YesRadio.Left - DX, WizardForm.YesRadio.Top - DY,
    _SkinorCardW, WizardForm.YesRadio.Height);
  WizardForm.NoRadio.SetBounds(WizardForm.NoRadio.Left - DX, WizardForm.NoRadio.Top - DY,
    _SkinorCardW, WizardForm.NoRadio.Height);
  WizardForm.RunList.SetBounds(WizardForm.RunList.Left - DX, WizardForm.RunList.Top - DY,
    _SkinorCardW, WizardForm.RunList.Height);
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
  WizardForm.InnerNotebook.SetBounds(0, 0, _SkinorCardW, _SkinorCardH);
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
  Result := 0;
  if _SkinorStepAside('SkinorWizard') then
    Exit;
  _SkinorWizardW := SkinorX(Width);
  _SkinorWizardH := SkinorY(Height);
  _SkinorCardL := SkinorX(CardLeft);
  _SkinorCardT := SkinorY(CardTop);
  _SkinorCardW := SkinorX(CardWidth);
  _SkinorCardH := SkinorY(CardHeight);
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

{ ---- the card and themes ---- }

type
  { The look of the card, the wizard's stock pages, for SkinorCardThemeEx. SkinorCardColors
    fills one from three colours. }
  TSkinorCard = record
    Surface: TColor;    { the pages, their labels, check boxes and radio buttons }
    Text: TColor;       { the text on them }
    Field: TColor;      { edits, memos, lists, combo boxes }
    FieldText: TColor;  { the text in them }
    Accent: TColor;     { the progress bar }
    Face: String;       { the pages' font face; '' keeps the host's }
    Size: Integer;      { the pages' text size in points; 0 keeps the host's }
  end;

  { What the card did to one control, and what the control had before. }
  _SkinorCardItem = record
    Control: TControl;
    Role: Integer;
    Color, FontColor: TColor;
    FontName: String;
    FontSize: Integer;
    Fonts: Boolean;  { there at the first theme call: takes the card's face and size }
  end;

const
  { What a control is to the card. }
  _SkinorRoleNone     = 0;  { a container of another kind: only its children are themed }
  _SkinorRoleSurface  = 1;  { the wizard form, pages, panels }
  _SkinorRoleText     = 2;  { labels }
  _SkinorRoleChoice   = 3;  { check boxes and radio buttons }
  _SkinorRoleField    = 4;  { edits, memos, list boxes, check lists, combo boxes }
  _SkinorRoleRich     = 5;  { rich edit viewers: the licence, the information before and after }
  _SkinorRoleButton   = 6;  { push buttons: their font only }
  _SkinorRoleImage    = 7;  { bitmap images: the colour behind them }
  _SkinorRoleProgress = 8;  { progress bars }

var
  _SkinorCard: TSkinorCard;
  _SkinorCardOn, _SkinorCardSeen, _SkinorCardStyled: Boolean;
  _SkinorCardItems: array of _SkinorCardItem;
  { The wizard's own font before the card. }
  _SkinorCardBaseSize: Integer;

function _SkinorRoleOf(C: TControl): Integer;
begin
  if C is TRichEditViewer then
    Result := _SkinorRoleRich
  else if (C is TMemo) or (C is TEdit) or (C is TPasswordEdit) or (C is TComboBox) or
     (C is TListBox) or (C is TNewCheckListBox) then
    Result := _SkinorRoleField
  else if (C is TNewStaticText) or (C is TLabel) then
    Result := _SkinorRoleText
  else if (C is TCheckBox) or (C is TRadioButton) then
    Result := _SkinorRoleChoice
  else if C is TButton then
    Result := _SkinorRoleButton
  else if C is TBitmapImage then
    Result := _SkinorRoleImage
  else if C is TNewProgressBar then
    Result := _SkinorRoleProgress
  else if (C is TNewNotebookPage) or (C is TPanel) or (C is TForm) then
    Result := _SkinorRoleSurface
  else
    Result := _SkinorRoleNone;
end;

{ The control's Color; clNone for a control without one. Each class declares its own
  property in Pascal Script, hence one branch per class. }
function _SkinorColorOf(C: TControl): TColor;
begin
  if C is TNewStaticText then Result := TNewStaticText(C).Color
  else if C is TLabel then Result := TLabel(C).Color
  else if C is TMemo then Result := TMemo(C).Color
  else if C is TEdit then Result := TEdit(C).Color
  else if C is TPasswordEdit then Result := TPasswordEdit(C).Color
  else if C is TComboBox then Result := TComboBox(C).Color
  else if C is TListBox then Result := TListBox(C).Color
  else if C is TNewCheckListBox then Result := TNewCheckListBox(C).Color
  else if C is TCheckBox then Result := TCheckBox(C).Color
  else if C is TRadioButton then Result := TRadioButton(C).Color
  else if C is TNewNotebookPage then Result := TNewNotebookPage(C).Color
  else if C is TPanel then Result := TPanel(C).Color
  else if C is TForm then Result := TForm(C).Color
  else if C is TBitmapImage then Result := TBitmapImage(C).BackColor
  else Result := clNone;
end;

procedure _SkinorSetColorOf(C: TControl; Color: TColor);
begin
  if C is TNewStaticText then TNewStaticText(C).Color := Color
  else if C is TLabel then TLabel(C).Color := Color
  else if C is TMemo then TMemo(C).Color := Color
  else if C is TEdit then TEdit(C).Color := Color
  else if C is TPasswordEdit then TPasswordEdit(C).Color := Color
  else if C is TComboBox then TComboBox(C).Color := Color
  else if C is TListBox then TListBox(C).Color := Color
  else if C is TNewCheckListBox then TNewCheckListBox(C).Color := Color
  else if C is TCheckBox then TCheckBox(C).Color := Color
  else if C is TRadioButton then TRadioButton(C).Color := Color
  else if C is TNewNotebookPage then TNewNotebookPage(C).Color := Color
  else if C is TPanel then TPanel(C).Color := Color
  else if C is TForm then TForm(C).Color := Color
  else if C is TBitmapImage then TBitmapImage(C).BackColor := Color;
end;

{ The control's Font; nil for a control without one. }
function _SkinorFontOf(C: TControl): TFont;
begin
  if C is TNewStaticText then Result := TNewStaticText(C).Font
  else if C is TLabel then Result := TLabel(C).Font
  else if C is TMemo then Result := TMemo(C).Font
  else if C is TEdit then Result := TEdit(C).Font
  else if C is TPasswordEdit then Result := TPasswordEdit(C).Font
  else if C is TComboBox then Result := TComboBox(C).Font
  else if C is TListBox then Result := TListBox(C).Font
  else if C is TNewCheckListBox then Result := TNewCheckListBox(C).Font
  else if C is TCheckBox then Result := TCheckBox(C).Font
  else if C is TRadioButton then Result := TRadioButton(C).Font
  else if C is TButton then Result := TButton(C).Font
  else if C is TPanel then Result := TPanel(C).Font
  else if C is TForm then Result := TForm(C).Font
  else Result := nil;
end;

{ Color as the card keeps it of a control it meets: a control made after the card took one
  of its colours A or B from its parent (ParentColor, ParentFont), and takes the card's
  colour for its own kind instead, as a system colour (System) would. }
function _SkinorCardOwn(Color, A, B, System: TColor): TColor;
begin
  Result := Color;
  if _SkinorCardSeen and ((Color = A) or (Color = B)) then
    Result := System;
end;

{ The card's item of control C, made (with what C has now) if there is none. }
function _SkinorCardItemOf(C: TControl; var Made: Boolean): Integer;
var
  I: Integer;
  F: TFont;
begin
  Made := False;
  for I := 0 to GetArrayLength(_SkinorCardItems) - 1 do
    if _SkinorCardItems[I].Control = C then begin
      Result := I;
      Exit;
    end;
  Made := True;
  Result := GetArrayLength(_SkinorCardItems);
  SetArrayLength(_SkinorCardItems, Result + 1);
  _SkinorCardItems[Result].Control := C;
  _SkinorCardItems[Result].Role := _SkinorRoleOf(C);
  _SkinorCardItems[Result].Color := _SkinorCardOwn(_SkinorColorOf(C), _SkinorCard.Surface,
    _SkinorCard.Field, clBtnFace);
  F := _SkinorFontOf(C);
  _SkinorCardItems[Result].Fonts := (F <> nil) and not _SkinorCardSeen;
  if F <> nil then begin
    _SkinorCardItems[Result].FontColor := _SkinorCardOwn(F.Color, _SkinorCard.Text,
      _SkinorCard.FieldText, clWindowText);
    _SkinorCardItems[Result].FontName := F.Name;
    _SkinorCardItems[Result].FontSize := F.Size;
  end else
    _SkinorCardItems[Result].FontColor := clNone;
end;

{ A rich edit draws neither with the control's Color nor with its font's colour: it has its
  own background colour and character formats. All its text takes the card's colour, also a
  rich-text file's own colours. Again on every page: a window made again loses both. }
procedure _SkinorCardRich(R: TRichEditViewer; Back, Fore: TColor);
var
  Chars: _SkinorCharFormat;
begin
  if not R.UseRichEdit then
    Exit;
  SendMessage(R.Handle, $0443 { EM_SETBKGNDCOLOR }, 0, SkinorRgb(Back));
  Chars.Size := 92;
  Chars.Mask := $40000000;  { CFM_COLOR; no CFE_AUTOCOLOR in Effects }
  Chars.Effects := 0;
  Chars.TextColor := SkinorRgb(Fore);
  _SkinorSendCharFormat(R.Handle, $0444 { EM_SETCHARFORMAT }, 4 { SCF_ALL }, Chars);
  _SkinorSendCharFormat(R.Handle, $0444, 0 { SCF_DEFAULT }, Chars);
end;

{ Visual styles (comctl32 6) draw a check box's or radio button's caption in the theme's own
  colour, dark, whatever the control's font says. On a surface that dark text does not read
  on, the card turns the styles off for the control: it is drawn as without visual styles,
  its caption in the font's colour. ' ' (no such theme class) turns them off; nil (the empty
  String) gives them back. }
procedure _SkinorCardChoice(C: TWinControl; Surface: TColor);
begin
  if _SkinorIsAppThemed = 0 then
    Exit;
  if SkinorContrast(clBlack, Surface) < SkinorMinContrast then
    _SkinorSetWindowTheme(C.Handle, ' ', ' ')
  else
    _SkinorSetWindowTheme(C.Handle, '', '');
end;

{ The folder icons of the Select Destination and Start Menu pages are drawn once, when the
  wizard is made, onto their page's colour: the pixels of that colour are shown in the
  card's (TBitmapImage's ReplaceColor). }
procedure _SkinorCardIcon(Image: TBitmapImage; Back: TColor);
var
  Page: TNewNotebookPage;
  I: Integer;
  Made: Boolean;
begin
  if Image = WizardForm.SelectDirBitmapImage then
    Page := WizardForm.SelectDirPage
  else if Image = WizardForm.SelectGroupBitmapImage then
    Page := WizardForm.SelectProgramGroupPage
  else
    Exit;
  I := _SkinorCardItemOf(Page, Made);
  Image.ReplaceColor := SkinorRgb(_SkinorCardItems[I].Color);
  Image.ReplaceWithColor := Back;
end;

{ What the window of a control holds and its properties do not: again on every page. }
procedure _SkinorCardWindow(const Item: _SkinorCardItem);
begin
  case Item.Role of
    _SkinorRoleRich:
      _SkinorCardRich(TRichEditViewer(Item.Control), _SkinorCard.Field, _SkinorCard.FieldText);
    _SkinorRoleChoice:
      _SkinorCardChoice(TWinControl(Item.Control), _SkinorCard.Surface);
    _SkinorRoleProgress: begin
        { A bar drawn with visual styles keeps the theme's colours whatever it is told: the
          card turns them off for it, and the bar is drawn in the accent on the field. }
        if _SkinorIsAppThemed <> 0 then
          _SkinorSetWindowTheme(TWinControl(Item.Control).Handle, ' ', ' ');
        SendMessage(TWinControl(Item.Control).Handle, $0409 { PBM_SETBARCOLOR }, 0,
          SkinorRgb(_SkinorCard.Accent));
        SendMessage(TWinControl(Item.Control).Handle, $2001 { PBM_SETBKCOLOR }, 0,
          SkinorRgb(_SkinorCard.Field));
      end;
  end;
end;

{ Gives one control the card. Colours the control had from the system (clBtnFace,
  clWindowText...) take the card's; colours of its own stay. }
procedure _SkinorCardPaint(const Item: _SkinorCardItem);
var
  Back, Fore: TColor;
  F: TFont;
begin
  if (Item.Role = _SkinorRoleField) or (Item.Role = _SkinorRoleRich) then begin
    Back := _SkinorCard.Field;
    Fore := _SkinorCard.FieldText;
  end else begin
    Back := _SkinorCard.Surface;
    Fore := _SkinorCard.Text;
  end;
  if (Item.Role <> _SkinorRoleNone) and (Item.Color < 0) then
    _SkinorSetColorOf(Item.Control, Back);
  if Item.Role = _SkinorRoleImage then
    _SkinorCardIcon(TBitmapImage(Item.Control), Back);
  F := _SkinorFontOf(Item.Control);
  if F <> nil then begin
    if (Item.FontColor < 0) and (Item.Role <> _SkinorRoleButton) then
      F.Color := Fore;
    if Item.Fonts then begin
      if _SkinorCard.Face <> '' then
        F.Name := _SkinorCard.Face
      else
        F.Name := Item.FontName;
      if (_SkinorCard.Size > 0) and (Item.FontSize > 0) and (_SkinorCardBaseSize > 0) then
        F.Size := (Item.FontSize * _SkinorCard.Size + _SkinorCardBaseSize div 2) div
          _SkinorCardBaseSize
      else
        F.Size := Item.FontSize;
    end;
  end;
  _SkinorCardWindow(Item);
end;

{ Adds to Found the card's items of C and of everything inside it, parents first; Made marks
  the items made now. }
procedure _SkinorCardCollect(C: TControl; var Found: array of Integer;
  var Made: array of Boolean);
var
  I, N: Integer;
  IsNew: Boolean;
  W: TWinControl;
begin
  N := GetArrayLength(Found);
  SetArrayLength(Found, N + 1);
  SetArrayLength(Made, N + 1);
  Found[N] := _SkinorCardItemOf(C, IsNew);
  Made[N] := IsNew;
  if C is TWinControl then begin
    W := TWinControl(C);
    for I := 0 to W.ControlCount - 1 do
      _SkinorCardCollect(W.Controls[I], Found, Made);
  end;
end;

{ Gives C and everything inside it the card: all of it (Full, a theme call), or what came
  since the last walk and what windows hold (a page change). Every control is looked at
  before any is changed: a child that takes its parent's font or colour (ParentFont,
  ParentColor) would otherwise seem to have the card's already. The walk goes through the
  live controls only: what the card keeps of a control is never touched again once the
  control is gone. }
procedure _SkinorCardWalk(C: TControl; Full: Boolean);
var
  Found: array of Integer;
  Made: array of Boolean;
  I: Integer;
begin
  _SkinorCardCollect(C, Found, Made);
  for I := 0 to GetArrayLength(Found) - 1 do
    if Made[I] or Full then
      _SkinorCardPaint(_SkinorCardItems[Found[I]])
    else
      _SkinorCardWindow(_SkinorCardItems[Found[I]]);
end;

{ Card from three colours: the pages' Surface, their Text and the Accent of the progress bar.
  The fields (edits, memos, lists) lie a shade apart from the surface, lighter on a dark one
  and whiter on a light one, with the same text; the font stays the host's. }
procedure SkinorCardColors(var Card: TSkinorCard; Surface, Text, Accent: TColor);
begin
  Card.Surface := Surface;
  Card.Text := Text;
  Card.Accent := Accent;
  if SkinorContrast(clWhite, Surface) >= SkinorContrast(clBlack, Surface) then
    Card.Field := SkinorMix(Surface, Text, 8)
  else
    Card.Field := SkinorMix(Surface, clWhite, 70);
  Card.FieldText := Text;
  Card.Face := '';
  Card.Size := 0;
end;

{ Themes the wizard's stock pages (the card of SkinorWizard, or a stock wizard) in Card's
  colours and font: pages, labels, check boxes and radio buttons, edits, memos, lists,
  combo boxes, the licence and information texts, the progress bar where the host allows.
  Text that does not reach a contrast of 4.5:1 on its background is drawn lighter or
  darker until it does, with one line in Setup's log; Card then holds the colours drawn.
  Colours the system gave take the card's, colours of a control's own stay; controls made
  later (custom pages) take it when their page shows. Again with another Card: the pages
  change to it. False, and nothing themed, in high-contrast mode and when the host colours
  the pages itself (with a line in Setup's log). }
function SkinorCardThemeEx(var Card: TSkinorCard): Boolean;
begin
  Result := False;
  if _SkinorStepAside('SkinorCardTheme') then
    Exit;
  if not _SkinorCardSeen then begin
    { A host with styles of its own (or a script) gives the pages their colours: the card
      keeps to it rather than paint over half of it. }
    if (WizardForm.Color >= 0) or (WizardForm.InnerPage.Color >= 0) then begin
      if not _SkinorCardStyled then
        Log(Format('Skinor: SkinorCardTheme: the wizard''s pages have colours of their own ' +
          '(%s, %s), not the system''s: the host or the script styles them, and the card ' +
          'keeps them', [_SkinorHex(WizardForm.Color), _SkinorHex(WizardForm.InnerPage.Color)]));
      _SkinorCardStyled := True;
      Exit;
    end;
    _SkinorCardBaseSize := WizardForm.Font.Size;
  end;
  if (Card.Face <> '') and not FontExists(Card.Face) then begin
    Log('Skinor: SkinorCardTheme: font ' + Card.Face + ' is not installed: the pages keep ' +
      'the host''s face');
    Card.Face := '';
  end;
  if Card.Size > 72 then
    Card.Size := 72;
  Card.Text := _SkinorReadableFor('SkinorCardTheme', 'text', Card.Text, Card.Surface);
  Card.FieldText := _SkinorReadableFor('SkinorCardTheme', 'field text', Card.FieldText,
    Card.Field);
  _SkinorCard := Card;
  _SkinorCardWalk(WizardForm, True);
  _SkinorCardSeen := True;
  _SkinorCardOn := True;
  Result := True;
end;

{ SkinorCardThemeEx with SkinorCardColors(Surface, Text, Accent), the font face Face ('' the
  host's) and Size in points (0 the host's; headings keep their proportion to it). }
function SkinorCardTheme(Surface, Text, Accent: TColor; const Face: String;
  Size: Integer): Boolean;
var
  Card: TSkinorCard;
begin
  SkinorCardColors(Card, Surface, Text, Accent);
  Card.Face := Face;
  Card.Size := Size;
  Result := SkinorCardThemeEx(Card);
end;

{ Name's picture for the skin's theme (SkinorThemeIsDark): name-dark.png when the theme is
  dark, name-light.png when it is light, when [Files] has that file; else Name. Their @1.5x
  and @2x files are name-dark@1.5x.png and so on. }
function SkinorThemed(const Name: String): String;
var
  Other: String;
begin
  Result := Name;
  if SkinorThemeIsDark then
    Other := _SkinorVariant(Name, '-dark')
  else
    Other := _SkinorVariant(Name, '-light');
  if SkinorPicture(Other) <> '' then
    Result := Other;
end;

{ The page that shows now gets the card: controls made since, and what windows hold. }
<event('CurPageChanged')>
procedure _SkinorCardPageChanged(CurPageID: Integer);
var
  Page: TNewNotebookPage;
begin
  if not _SkinorCardOn then
    Exit;
  Page := WizardForm.OuterNotebook.ActivePage;
  if Page = nil then
    Exit;
  _SkinorCardWalk(Page, False);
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

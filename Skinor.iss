; Skinor.iss: the declarations of Skinor.dll for Inno Setup 6 scripts, and helpers built on
; them (the wizard recipe, labels, radio groups, custom forms, high dpi). docs/reference.md
; describes every function and helper, with the smallest skinned wizard.
;
;   #define SkinorDll "path\to\Skinor.dll"   ; optional; default: Skinor.dll beside your script
;   #include "Skinor.iss"
;
; The include adds Skinor.dll to [Files] (dontcopy): Setup extracts it to {tmp} and loads it
; when the script loads. Pictures go in [Files] with dontcopy as well; extract them with
; ExtractTemporaryFile and pass ExpandConstant('{tmp}\name.png'). Text and file names with
; letters outside the system's ANSI code page (translations, a user profile named in another
; script, where {tmp} lives) go through SkinorUtf8 or the helpers SkinorSetBGImage,
; SkinorAddImgToLayers and SkinorSetImgText at the end.
;
; Calling order: AttachSkinor a window (WizardForm.Handle in InitializeWizard, or a form of
; your own); SetBGImage and AddImgToLayers; captions, states, callbacks; ApplyChanges; let the
; window run; DetachSkinor single windows whenever you like; UninitSkinor once, after the last
; call, in DeinitializeSetup. Setup unloads the DLL right after DeinitializeSetup, before the
; wizard form is destroyed. A script that never calls UninitSkinor still ends cleanly (the DLL
; gives every window its own window procedure back when it is unloaded, and no picture file is
; held open, so Setup still removes its temporary folder); the skin's memory is then left to
; the end of the process.
;
; Indexes: -1 is the background, 0, 1, 2... are layers in the order AddImgToLayers made them.
; Every function but UninitSkinor takes the window handle first; an unknown window or index
; changes nothing and gives the failure value named in each comment.
;
; When something does not work: each refused call and each failure the DLL absorbs (a picture
; that did not load, a font that is not installed, a strip of the wrong height...) writes one
; line "Skinor: ..." with OutputDebugStringA: a debugger or DebugView shows it on Windows,
; WINEDEBUG=+debugstr under Wine. The helpers at the end also write to Setup's log (/LOG).
;
; Callbacks are script procedures turned into addresses with CreateCallback:
;   procedure MyClick(Wnd: HWND; Index: Integer);    // SetImgEvents
;   procedure MyShow(Wnd: HWND);                     // SetSkinorEvents
; They run on the wizard's thread, inside the window procedure, after the element's state and
; picture are updated; they may call every function here. OnShow runs each time the window is
; shown. Click callbacks pass to the DLL: UninitSkinor releases each of them with VirtualFree.
; In Inno Setup 6 callbacks live in the host's heap and that release fails harmlessly. Inno
; Setup 7 keeps all callbacks of a script in one block whose address is the first callback
; made, so releasing it breaks every callback: there, clear the click callbacks
; (SetImgEvents(Wnd, Index, 0), or SkinorClearClicks) or DetachSkinor the windows before
; UninitSkinor. SkinorTeardown below does this and works on both.

; The version of this include and of the Skinor.dll it declares. Scripts may check it
; (#if SkinorVersion != "1.0.0") or show it ('{#SkinorVersion}').
#define SkinorVersion "1.0.0"

#ifndef SkinorDll
  #define SkinorDll AddBackslash(SourcePath) + "Skinor.dll"
#endif
; A DLL of another version does not match these declarations.
#if FileExists(SkinorDll) && GetFileVersion(SkinorDll) != SkinorVersion + ".0"
  #error Skinor.dll is of another version than Skinor.iss: use the Skinor.iss that came with it
#endif

[Files]
Source: "{#SkinorDll}"; DestName: "Skinor.dll"; Flags: dontcopy

[Code]
const
  { SizeMode: how the picture fills Width x Height }
  smNatural = 0;   { the picture's own size: full width, one frame's height }
  smStretch = 1;   { one frame scaled into Width x Height }
  smCrop    = 2;   { a Width x Height piece at (SrcLeft, SrcTop), unscaled }

  { Kind. Pictures of buttons are vertical strips of 4 frames (normal, hover, pressed,
    disabled); check boxes and radio buttons have 8 (the same four, then checked). }
  ikImage    = 0;  { a picture, hit where its pixels are not transparent }
  ikButton   = 1;  { a push button }
  ikCheckBox = 2;  { a click toggles its checked state }
  ikArea     = 3;  { a hot area, hit anywhere in its rectangle }
  ikRadio    = 4;  { a click checks it; the script unchecks the rest of its group }

  { State: which frame and caption colour an element shows; plus 4 while checked }
  isNormal   = 0;
  isHover    = 1;
  isPressed  = 2;
  isDisabled = 3;

  { Style bits of SetImgText }
  fsBoldBit      = 1;
  fsItalicBit    = 2;
  fsUnderlineBit = 4;
  fsStrikeBit    = 8;

  { Alignments of SetImgText }
  saNear   = 0;
  saCenter = 1;
  saFar    = 2;

  IDC_ARROW = 32512;
  IDC_HAND  = 32649;

type
  { One caption colour: a TColor (a clXxx constant or $00BBGGRR) and its opacity, 0..255.
    Records are packed in Pascal Script, so the three fill bytes make it the 8 bytes the DLL
    reads. }
  TCaptionColor = record
    Color: TColor;
    Alpha: Byte;
    Fill1, Fill2, Fill3: Byte;
  end;
  { Entry isNormal..isDisabled, then the same four + 4 for a checked element. }
  TCaptionColors = array[0..7] of TCaptionColor;

{ Takes over Wnd's window procedure; Color fills what no picture covers. Draggable lets the
  user move the window by its background. Again on an attached window: sets only the colour
  and Draggable. False for Wnd 0 and for a handle that names no window. }
function AttachSkinor(Wnd: HWND; Draggable: Boolean; Color: TColor): Boolean;
  external 'AttachSkinor@files:Skinor.dll stdcall';

{ Gives Wnd its procedure, style and outer size back, releases its skin and shows it again if
  it was visible. False if Wnd is not attached. }
function DetachSkinor(Wnd: HWND): Boolean;
  external 'DetachSkinor@files:Skinor.dll stdcall';

{ Gives every attached window its procedure back, releases every skin and the click callbacks,
  stops GDI+. Always true. Call it once, last (DeinitializeSetup). }
function UninitSkinor: Boolean;
  external 'UninitSkinor@files:Skinor.dll stdcall';

{ The background (index -1). FileName '' removes the picture. In smNatural the picture's own
  size wins over Width, Height. Alpha 0.0..1.0 fades it. Cursor 0: the window's own. False
  for an unknown window, and for a file whose picture does not load (missing, a folder, not a
  picture): the background then stays as it was. }
function SetBGImage(Wnd: HWND; FileName: AnsiString; Left, Top, Width, Height: Integer;
  SizeMode: Byte; Visible: Boolean; Alpha: Single; Cursor: Longword): Boolean;
  external 'SetBGImage@files:Skinor.dll stdcall';

{ Adds a layer above the others and returns its index, or -1 for an unknown window. FileName
  '' makes a blank, transparent Width x Height layer (for a caption alone). A file whose
  picture does not load still makes the layer, transparent (the debug output says why).
  HitMargin shrinks the clickable rectangle on every side. Disabled layers show frame
  isDisabled. }
function AddImgToLayers(Wnd: HWND; FileName: AnsiString; Left, Top, Width, Height, SrcLeft,
  SrcTop, HitMargin: Integer; SizeMode, Kind: Byte; Visible, Enabled: Boolean; Alpha: Single;
  Cursor: Longword): Integer;
  external 'AddImgToLayers@files:Skinor.dll stdcall';

{ New geometry, size mode and kind of layer Index (not -1); its state becomes isNormal.
  False for a bad window or index. }
function SetImgBounds(Wnd: HWND; Index, Left, Top, Width, Height, SrcLeft, SrcTop,
  HitMargin: Integer; SizeMode, Kind: Byte): Boolean;
  external 'SetImgBounds@files:Skinor.dll stdcall';

{ Shows or hides an element and recomposes the window at once. False for a bad index. }
function SetImgVisible(Wnd: HWND; Index: Integer; Visible: Boolean): Boolean;
  external 'SetImgVisible@files:Skinor.dll stdcall';

{ The element's checked state; false also for a bad window or index. }
function GetImgChecked(Wnd: HWND; Index: Integer): Boolean;
  external 'GetImgChecked@files:Skinor.dll stdcall';

{ Sets the checked state; calls no callback and touches no other radio button. Shows after
  ApplyChanges. False for a bad index. }
function SetImgChecked(Wnd: HWND; Index: Integer; Checked: Boolean): Boolean;
  external 'SetImgChecked@files:Skinor.dll stdcall';

{ Moves layer Index (not -1). Shows after ApplyChanges. False for a bad index. }
function SetImgPosition(Wnd: HWND; Index, Left, Top: Integer): Boolean;
  external 'SetImgPosition@files:Skinor.dll stdcall';

{ Enables or disables an element; a disabled one shows frame isDisabled and ignores the
  pointer. Shows after ApplyChanges. False for a bad index. }
function SetImgEnabled(Wnd: HWND; Index: Integer; Enabled: Boolean): Boolean;
  external 'SetImgEnabled@files:Skinor.dll stdcall';

{ Opacity of the element's picture, 0.0..1.0 (the caption keeps its own). Shows after
  ApplyChanges. False for a bad index. }
function SetImgAlpha(Wnd: HWND; Index: Integer; Alpha: Single): Boolean;
  external 'SetImgAlpha@files:Skinor.dll stdcall';

{ Click callback of an element (-1: the background); Callback is CreateCallback(@MyClick),
  0 for none. False for a bad index. }
function SetImgEvents(Wnd: HWND; Index: Integer; Callback: Longword): Boolean;
  external 'SetImgEvents@files:Skinor.dll stdcall';

{ Callback run each time the window has been shown: CreateCallback(@MyShow), 0 for none.
  False for an unknown window. }
function SetSkinorEvents(Wnd: HWND; Callback: Longword): Boolean;
  external 'SetSkinorEvents@files:Skinor.dll stdcall';

{ One line of text on an element, in its own coordinates; Text '' removes it. HAlign, VAlign:
  saNear, saCenter, saFar. Style: fsBoldBit or'ed with the others. Colors: one per frame
  (SkinorStateColors fills them). GdiText draws with GDI (one centred line, no alpha)
  instead of GDI+. Shows after ApplyChanges. False for a bad index. }
function SetImgText(Wnd: HWND; Index: Integer; Text: AnsiString; TextLeft, TextTop, TextWidth,
  TextHeight, HAlign, VAlign: Integer; FontName: AnsiString; FontSize: Single; Style: Integer;
  var Colors: TCaptionColors; GdiText: Boolean): Boolean;
  external 'SetImgText@files:Skinor.dll stdcall';

{ Composes the window's picture from its colour, background and visible layers. It shows where
  the window is repainted: the functions that change an element invalidate its rectangle.
  False for an unknown window, or one without background or layers yet. }
function ApplyChanges(Wnd: HWND): Boolean;
  external 'ApplyChanges@files:Skinor.dll stdcall';

function SkinorWideCharToMultiByte(CodePage, Flags: Longword; Wide: String; WideLength: Integer;
  Bytes: AnsiString; BytesLength: Integer; DefaultChar, UsedDefaultChar: Longword): Integer;
  external 'WideCharToMultiByte@kernel32.dll stdcall';

{ Text and file names in any language. The functions above take AnsiString: an Inno String
  passed to them directly goes through the system's ANSI code page, so letters it lacks (Cyrillic
  or Chinese on a Western system, or a user profile folder with such a name, where Setup's temporary folder lives)
  arrive as '?'. SkinorUtf8 makes the AnsiString the DLL reads as UTF-8: the UTF-8 byte-order
  mark followed by the UTF-8 bytes of S ('' stays ''). Pass it as FileName, Text or FontName:
    SetImgText(Wnd, Index, SkinorUtf8(CustomMessage('InstallCaption')), ...);
  The helpers SkinorSetBGImage, SkinorAddImgToLayers and SkinorSetImgText below take Strings
  and do this themselves. Strings without the mark are read in the ANSI code page, as always. }
function SkinorUtf8(const S: String): AnsiString;
var
  Wide: String;
  N: Integer;
begin
  Result := '';
  if S = '' then
    Exit;
  { U+FEFF encodes as the mark itself: one call makes mark and text, whatever the code page. }
  Wide := #$FEFF + S;
  N := SkinorWideCharToMultiByte(65001, 0, Wide, Length(Wide), Result, 0, 0, 0);
  if N <= 0 then
    Exit;
  SetLength(Result, N);
  SkinorWideCharToMultiByte(65001, 0, Wide, Length(Wide), Result, N, 0, 0);
end;

function SkinorLoadCursor(Instance: Longword; Name: Longword): Longword;
  external 'LoadCursorW@user32.dll stdcall';

{ A system cursor for SetBGImage and AddImgToLayers: SkinorCursor(IDC_HAND). }
function SkinorCursor(Id: Integer): Longword;
begin
  Result := SkinorLoadCursor(0, Id);
end;

{ Sets one entry (isNormal..isDisabled, + 4 while checked). }
procedure SkinorSetColor(var Colors: TCaptionColors; Entry: Integer; Color: TColor;
  Alpha: Byte);
begin
  Colors[Entry].Color := Color;
  Colors[Entry].Alpha := Alpha;
  Colors[Entry].Fill1 := 0;
  Colors[Entry].Fill2 := 0;
  Colors[Entry].Fill3 := 0;
end;

{ One colour in every state. }
procedure SkinorFillColors(var Colors: TCaptionColors; Color: TColor; Alpha: Byte);
var
  I: Integer;
begin
  for I := 0 to 7 do
    SkinorSetColor(Colors, I, Color, Alpha);
end;

{ Opaque colours per state, the same whether checked or not. }
procedure SkinorStateColors(var Colors: TCaptionColors; Normal, Hover, Pressed,
  Disabled: TColor);
begin
  SkinorSetColor(Colors, isNormal, Normal, 255);
  SkinorSetColor(Colors, isHover, Hover, 255);
  SkinorSetColor(Colors, isPressed, Pressed, 255);
  SkinorSetColor(Colors, isDisabled, Disabled, 255);
  SkinorSetColor(Colors, 4 + isNormal, Normal, 255);
  SkinorSetColor(Colors, 4 + isHover, Hover, 255);
  SkinorSetColor(Colors, 4 + isPressed, Pressed, 255);
  SkinorSetColor(Colors, 4 + isDisabled, Disabled, 255);
end;

{ Removes the click callbacks of the background and of layers 0..LayerCount-1. }
procedure SkinorClearClicks(Wnd: HWND; LayerCount: Integer);
var
  I: Integer;
begin
  for I := -1 to LayerCount - 1 do
    SetImgEvents(Wnd, I, 0);
end;

{ The end of a script with one skinned window, safe on every Inno Setup version: clears the
  click callbacks so that UninitSkinor releases none, then tears everything down. }
function SkinorTeardown(Wnd: HWND; LayerCount: Integer): Boolean;
begin
  SkinorClearClicks(Wnd, LayerCount);
  Result := UninitSkinor;
end;

{ Writes to Setup's log when a picture file is not there to hand over. }
procedure SkinorCheckFile(const Caller, FileName: String);
begin
  if FileName = '' then
    Exit;
  if DirExists(FileName) then
    Log('Skinor: ' + Caller + ': a folder, not a picture file: ' + FileName)
  else if not FileExists(FileName) then
    Log('Skinor: ' + Caller + ': no such file: ' + FileName);
end;

{ SetBGImage with a file name in any language (see SkinorUtf8). Writes to Setup's log (/LOG)
  when the file is not there and when the call fails (the background then stays as it was). }
function SkinorSetBGImage(Wnd: HWND; const FileName: String; Left, Top, Width, Height: Integer;
  SizeMode: Byte; Visible: Boolean; Alpha: Single; Cursor: Longword): Boolean;
begin
  SkinorCheckFile('SetBGImage', FileName);
  Result := SetBGImage(Wnd, SkinorUtf8(FileName), Left, Top, Width, Height, SizeMode, Visible,
    Alpha, Cursor);
  if not Result then
    Log('Skinor: SetBGImage failed for ' + FileName + ' (the DLL''s debug output says why)');
end;

{ AddImgToLayers with a file name in any language (see SkinorUtf8). Writes to Setup's log when
  the file is not there (the layer is then made without a picture) and when the call fails. }
function SkinorAddImgToLayers(Wnd: HWND; const FileName: String; Left, Top, Width, Height,
  SrcLeft, SrcTop, HitMargin: Integer; SizeMode, Kind: Byte; Visible, Enabled: Boolean;
  Alpha: Single; Cursor: Longword): Integer;
begin
  SkinorCheckFile('AddImgToLayers', FileName);
  Result := AddImgToLayers(Wnd, SkinorUtf8(FileName), Left, Top, Width, Height, SrcLeft, SrcTop,
    HitMargin, SizeMode, Kind, Visible, Enabled, Alpha, Cursor);
  if Result < 0 then
    Log('Skinor: AddImgToLayers failed for ' + FileName + ' (the DLL''s debug output says why)');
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
  (ScaleX, ScaleY). Every text and path goes to the DLL through SkinorText. }

const
  { A HitMargin that makes a layer decoration, not hit: its hit rectangle is empty, so the
    pointer reaches what lies beneath (the background, which drags the window). }
  SkinorNoHit = 30000;

type
  TSkinorClick = procedure(Wnd: HWND; Index: Integer);

  TSkinorCaption = record
    Wnd: HWND;
    Index, Left, Top, Width, Height, HAlign, Style: Integer;
    Size: Single;
    Colors: TCaptionColors;
  end;

  { One layer whose clicks the include dispatches: radio group, wizard button, author's
    handler. }
  TSkinorClickEntry = record
    Wnd: HWND;
    Index, Group, Action: Integer;
    HasHandler: Boolean;
    Handler: TSkinorClick;
  end;

  TSkinorFormEntry = record
    Wnd: HWND;
    Form: TSetupForm;
  end;

var
  { The face of the helpers' captions; SkinorFace picks one GDI+ knows. }
  SkinorFont: String;
  SkinorCaptions: array of TSkinorCaption;
  SkinorClicks: array of TSkinorClickEntry;
  SkinorForms: array of TSkinorFormEntry;
  SkinorDispatchAddr: Longword;
  SkinorGroups: Integer;
  SkinorWizardWnd: HWND;
  SkinorWizardW, SkinorWizardH: Integer;
  SkinorCardL, SkinorCardT, SkinorCardW, SkinorCardH: Integer;
  SkinorTitleLayer, SkinorDescLayer: Integer;
  SkinorBackLayer, SkinorNextLayer, SkinorCancelLayer: Integer;
  SkinorEnded, SkinorFormsUsed: Boolean;
  { How often the recipe gave the wizard its size back after the host resized it. }
  SkinorWizardRestored: Integer;

function SkinorGetDC(Wnd: HWND): Longword;
  external 'GetDC@user32.dll stdcall';
function SkinorReleaseDC(Wnd: HWND; DC: Longword): Integer;
  external 'ReleaseDC@user32.dll stdcall';
function SkinorGetDeviceCaps(DC: Longword; Index: Integer): Integer;
  external 'GetDeviceCaps@gdi32.dll stdcall';

{ Every text and path the helpers pass to the DLL: UTF-8, so any language goes. }
function SkinorText(const S: String): AnsiString;
begin
  Result := SkinorUtf8(S);
end;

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
  DC := SkinorGetDC(0);
  Result := SkinorGetDeviceCaps(DC, 90 { LOGPIXELSY });
  SkinorReleaseDC(0, DC);
  if Result <= 0 then
    Result := 96;
end;

{ A caption size in points that keeps its place in the scaled layout: the DLL sizes points
  by the screen's dpi, the layout follows the wizard's scale, which need not be dpi / 96. }
function SkinorPt(Size: Single): Single;
begin
  Result := Size * SkinorScale * 96 / SkinorDpi;
end;

{ A face GDI+ draws: Liberation Sans under Wine, Segoe UI on Windows, else Arial. }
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

{ Extracts Name from [Files] (dontcopy) once and returns its path in the temporary folder; '' when Name is
  not in [Files]. }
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

function SkinorVariant(const Name, Suffix: String): String;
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
    Result := SkinorPicture(SkinorVariant(Name, '@2x'));
    Factor := 2.0;
    if Result = '' then begin
      Result := SkinorPicture(SkinorVariant(Name, '@1.5x'));
      Factor := 1.5;
    end;
  end else if S >= 1.2 then begin
    Result := SkinorPicture(SkinorVariant(Name, '@1.5x'));
    Factor := 1.5;
    if Result = '' then begin
      Result := SkinorPicture(SkinorVariant(Name, '@2x'));
      Factor := 2.0;
    end;
  end;
  if Result = '' then begin
    Result := SkinorPicture(Name);
    Factor := 1.0;
  end;
end;

function SkinorByte(const S: AnsiString; I: Integer): Integer;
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
    Width := ((SkinorByte(S, 17) * 256 + SkinorByte(S, 18)) * 256 + SkinorByte(S, 19)) * 256
      + SkinorByte(S, 20);
    Height := ((SkinorByte(S, 21) * 256 + SkinorByte(S, 22)) * 256 + SkinorByte(S, 23)) * 256
      + SkinorByte(S, 24);
  end;
end;

function SkinorFrames(Kind: Byte): Integer;
begin
  if Kind = ikButton then
    Result := 4
  else if (Kind = ikCheckBox) or (Kind = ikRadio) then
    Result := 8
  else
    Result := 1;
end;

function SkinorAddPicture(Wnd: HWND; const Name: String; Left, Top: Integer; Kind: Byte;
  HitMargin: Integer; Enabled: Boolean; Alpha: Single; Cursor: Longword): Integer;
var
  Path: String;
  Factor: Single;
  W, H, DW, DH: Integer;
  Mode: Byte;
begin
  Result := -1;
  Path := SkinorPictureFor(Name, Factor);
  if Path = '' then
    Exit;
  Mode := smNatural;
  DW := 0;
  DH := 0;
  if SkinorPngSize(Path, W, H) then begin
    H := H div SkinorFrames(Kind);
    DW := SkinorX(Round(W / Factor));
    DH := SkinorY(Round(H / Factor));
    if (DW <> W) or (DH <> H) then
      Mode := smStretch;
  end;
  Result := AddImgToLayers(Wnd, SkinorText(Path), SkinorX(Left), SkinorY(Top), DW, DH, 0, 0,
    HitMargin, Mode, Kind, True, Enabled, Alpha, Cursor);
end;

{ Adds picture Name (from [Files]) at design point (Left, Top), scaled with the wizard: a
  @2x or @1.5x file that fits the scale shows at its own size, else the picture (a PNG) is
  stretched. Returns the layer's index, -1 for an unknown window or a picture missing from
  the [Files] section. }
function SkinorLayer(Wnd: HWND; const Name: String; Left, Top: Integer; Kind: Byte;
  Enabled: Boolean; Cursor: Longword): Integer;
begin
  Result := SkinorAddPicture(Wnd, Name, Left, Top, Kind, 0, Enabled, 1.0, Cursor);
end;

{ A picture that is decoration, not hit (SkinorNoHit): the window drags from it. }
function SkinorDecoration(Wnd: HWND; const Name: String; Left, Top: Integer;
  Alpha: Single): Integer;
begin
  Result := SkinorAddPicture(Wnd, Name, Left, Top, ikImage, SkinorNoHit, True, Alpha, 0);
end;

{ The design size (96 dpi) of one frame of picture Name from [Files]; False (sizes 0) if
  it is missing or no PNG. }
function SkinorDesignSize(const Name: String; Kind: Byte; var Width, Height: Integer): Boolean;
var
  Factor: Single;
begin
  Result := SkinorPngSize(SkinorPictureFor(Name, Factor), Width, Height);
  Width := Round(Width / Factor);
  Height := Round(Height / SkinorFrames(Kind) / Factor);
end;

{ The background from [Files], stretched to the window's client size unless a variant of
  that very size exists. False on failure. }
function SkinorBackground(Wnd: HWND; const Name: String; ClientWidth,
  ClientHeight: Integer): Boolean;
var
  Path: String;
  Factor: Single;
  W, H: Integer;
  Mode: Byte;
begin
  Path := SkinorPictureFor(Name, Factor);
  Mode := smStretch;
  if SkinorPngSize(Path, W, H) and (W = ClientWidth) and (H = ClientHeight) then
    Mode := smNatural;
  Result := (Path <> '') and SetBGImage(Wnd, SkinorText(Path), 0, 0, ClientWidth,
    ClientHeight, Mode, True, 1.0, 0);
end;

function SkinorCaptionAt(Wnd: HWND; Index: Integer): Integer;
var
  I: Integer;
begin
  Result := -1;
  for I := 0 to GetArrayLength(SkinorCaptions) - 1 do
    if (SkinorCaptions[I].Wnd = Wnd) and (SkinorCaptions[I].Index = Index) then begin
      Result := I;
      Exit;
    end;
end;

{ Sets Text with the look SkinorCaption gave the element. False if it has none. }
function SkinorSetText(Wnd: HWND; Index: Integer; const Text: String): Boolean;
var
  I: Integer;
  C: TSkinorCaption;
begin
  I := SkinorCaptionAt(Wnd, Index);
  Result := I >= 0;
  if Result then begin
    C := SkinorCaptions[I];
    Result := SetImgText(Wnd, Index, SkinorText(Text), SkinorX(C.Left), SkinorY(C.Top),
      SkinorX(C.Width), SkinorY(C.Height), C.HAlign, saCenter, SkinorText(SkinorFace),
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
  I := SkinorCaptionAt(Wnd, Index);
  if I < 0 then begin
    I := GetArrayLength(SkinorCaptions);
    SetArrayLength(SkinorCaptions, I + 1);
  end;
  SkinorCaptions[I].Wnd := Wnd;
  SkinorCaptions[I].Index := Index;
  SkinorCaptions[I].Left := Left;
  SkinorCaptions[I].Top := Top;
  SkinorCaptions[I].Width := Width;
  SkinorCaptions[I].Height := Height;
  SkinorCaptions[I].HAlign := HAlign;
  SkinorCaptions[I].Size := Size;
  SkinorCaptions[I].Style := Style;
  SkinorCaptions[I].Colors := Colors;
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
  Result := SkinorLayer(Wnd, Name, Left, Top, ikButton, True, SkinorCursor(IDC_HAND));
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

function SkinorFormAt(Wnd: HWND): Integer;
var
  I: Integer;
begin
  Result := -1;
  for I := 0 to GetArrayLength(SkinorForms) - 1 do
    if SkinorForms[I].Wnd = Wnd then begin
      Result := I;
      Exit;
    end;
end;

function SkinorClickAt(Wnd: HWND; Index: Integer): Integer;
var
  I: Integer;
begin
  Result := -1;
  for I := 0 to GetArrayLength(SkinorClicks) - 1 do
    if (SkinorClicks[I].Wnd = Wnd) and (SkinorClicks[I].Index = Index) then begin
      Result := I;
      Exit;
    end;
end;

{ What a wizard button or close button does: 1 Back, 2 Next, 3 Cancel, 4 close. }
procedure SkinorAct(Wnd: HWND; Action: Integer);
var
  F: Integer;
begin
  case Action of
    1: WizardForm.BackButton.OnClick(WizardForm.BackButton);
    2: WizardForm.NextButton.OnClick(WizardForm.NextButton);
    3: WizardForm.CancelButton.OnClick(WizardForm.CancelButton);
    4: begin
         F := SkinorFormAt(Wnd);
         if F >= 0 then
           SkinorForms[F].Form.Close
         else if Wnd = WizardForm.Handle then
           WizardForm.Close;
       end;
  end;
end;

{ The one click callback of the helpers: keeps a radio group exclusive, drives the wizard,
  then runs the author's handler. }
procedure SkinorDispatch(Wnd: HWND; Index: Integer);
var
  I, E: Integer;
  Entry: TSkinorClickEntry;
begin
  E := SkinorClickAt(Wnd, Index);
  if E < 0 then
    Exit;
  Entry := SkinorClicks[E];
  if Entry.Group > 0 then begin
    for I := 0 to GetArrayLength(SkinorClicks) - 1 do
      if (SkinorClicks[I].Wnd = Wnd) and (SkinorClicks[I].Group = Entry.Group) then
        SetImgChecked(Wnd, SkinorClicks[I].Index, SkinorClicks[I].Index = Index);
    ApplyChanges(Wnd);
  end;
  if Entry.Action > 0 then
    SkinorAct(Wnd, Entry.Action);
  if Entry.HasHandler then
    Entry.Handler(Wnd, Index);
end;

function SkinorClickEntry(Wnd: HWND; Index: Integer): Integer;
begin
  Result := SkinorClickAt(Wnd, Index);
  if Result < 0 then begin
    Result := GetArrayLength(SkinorClicks);
    SetArrayLength(SkinorClicks, Result + 1);
    SkinorClicks[Result].Wnd := Wnd;
    SkinorClicks[Result].Index := Index;
  end;
  if SkinorDispatchAddr = 0 then
    SkinorDispatchAddr := CreateCallback(@SkinorDispatch);
  SetImgEvents(Wnd, Index, SkinorDispatchAddr);
end;

{ Runs Handler on each click of element Index (-1: the background), after what the helpers
  do for it (radio group, wizard button). }
procedure SkinorOnClick(Wnd: HWND; Index: Integer; Handler: TSkinorClick);
var
  E: Integer;
begin
  E := SkinorClickEntry(Wnd, Index);
  SkinorClicks[E].Handler := Handler;
  SkinorClicks[E].HasHandler := True;
end;

{ Keeps the radio buttons Radios of Wnd exclusive: a click checks one, unchecks the rest. }
procedure SkinorRadioGroup(Wnd: HWND; const Radios: array of Integer);
var
  I, E: Integer;
begin
  SkinorGroups := SkinorGroups + 1;
  for I := 0 to GetArrayLength(Radios) - 1 do begin
    E := SkinorClickEntry(Wnd, Radios[I]);
    SkinorClicks[E].Group := SkinorGroups;
  end;
end;

{ Layer Index closes its window: the wizard (as its Cancel does, with the confirmation the
  script's CancelButtonClick asks for), or a SkinorForm (Close: a modal form returns mrCancel). }
procedure SkinorCloseButton(Wnd: HWND; Index: Integer);
var
  E: Integer;
begin
  E := SkinorClickEntry(Wnd, Index);
    SkinorClicks[E].Action := 4;
end;

{ ---- custom forms ---- }

{ Drops what the helpers kept of Wnd, whose handle a later window may get again. }
procedure SkinorForget(Wnd: HWND);
var
  I, N: Integer;
begin
  N := 0;
  for I := 0 to GetArrayLength(SkinorClicks) - 1 do
    if SkinorClicks[I].Wnd <> Wnd then begin
      SkinorClicks[N] := SkinorClicks[I];
      N := N + 1;
    end;
  SetArrayLength(SkinorClicks, N);
  N := 0;
  for I := 0 to GetArrayLength(SkinorCaptions) - 1 do
    if SkinorCaptions[I].Wnd <> Wnd then begin
      SkinorCaptions[N] := SkinorCaptions[I];
      N := N + 1;
    end;
  SetArrayLength(SkinorCaptions, N);
end;

procedure SkinorFormDestroyed(Sender: TObject);
var
  I, Last: Integer;
begin
  for I := 0 to GetArrayLength(SkinorForms) - 1 do
    if TObject(SkinorForms[I].Form) = Sender then begin
      DetachSkinor(SkinorForms[I].Wnd);
      SkinorForget(SkinorForms[I].Wnd);
      Last := GetArrayLength(SkinorForms) - 1;
      SkinorForms[I] := SkinorForms[Last];
      SetArrayLength(SkinorForms, Last);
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
  SkinorBackground(Result, Background, Form.ClientWidth, Form.ClientHeight);
  I := GetArrayLength(SkinorForms);
  SetArrayLength(SkinorForms, I + 1);
  SkinorForms[I].Wnd := Result;
  SkinorForms[I].Form := Form;
  Form.OnDestroy := @SkinorFormDestroyed;
  SkinorFormsUsed := True;
end;

{ ---- the wizard recipe ---- }

{ The wizard's Welcome and Finished pages lie outside the inner notebook: their bitmaps
  go, their headings become the skin's title, their text fills the card. }
procedure SkinorLayOutOuterPages;
var
  DX, DY: Integer;
begin
  WizardForm.WelcomePage.SetBounds(0, 0, SkinorCardW, SkinorCardH);
  WizardForm.FinishedPage.SetBounds(0, 0, SkinorCardW, SkinorCardH);
  WizardForm.WizardBitmapImage.Hide;
  WizardForm.WizardBitmapImage2.Hide;
  WizardForm.WelcomeLabel1.Hide;
  WizardForm.WelcomeLabel2.SetBounds(0, 0, SkinorCardW, SkinorCardH);
  WizardForm.FinishedHeadingLabel.Hide;
  DX := WizardForm.FinishedLabel.Left;
  DY := WizardForm.FinishedLabel.Top;
  WizardForm.FinishedLabel.SetBounds(0, 0, SkinorCardW, WizardForm.FinishedLabel.Height);
  WizardForm.YesRadio.SetBounds(WizardForm.YesRadio.Left - DX, WizardForm.YesRadio.Top - DY,
    SkinorCardW, WizardForm.YesRadio.Height);
  WizardForm.NoRadio.SetBounds(WizardForm.NoRadio.Left - DX, WizardForm.NoRadio.Top - DY,
    SkinorCardW, WizardForm.NoRadio.Height);
  WizardForm.RunList.SetBounds(WizardForm.RunList.Left - DX, WizardForm.RunList.Top - DY,
    SkinorCardW, WizardForm.RunList.Height);
  WizardForm.WelcomePage.Color := WizardForm.InnerPage.Color;
  WizardForm.FinishedPage.Color := WizardForm.InnerPage.Color;
end;

{ Size, pages on the card, stock buttons parked: again whenever the host resized it. }
procedure SkinorLayOutWizard;
begin
  WizardForm.ClientWidth := SkinorWizardW;
  WizardForm.ClientHeight := SkinorWizardH;
  WizardForm.OuterNotebook.SetBounds(SkinorCardL, SkinorCardT, SkinorCardW, SkinorCardH);
  { A notebook sizes a page only when it shows it, and the page's anchored controls then
    move by the difference: every page the card holds is given its size now. }
  WizardForm.InnerPage.SetBounds(0, 0, SkinorCardW, SkinorCardH);
  WizardForm.InnerNotebook.SetBounds(0, 0, SkinorCardW, SkinorCardH);
  { Out of sight but visible and enabled: Enter (Next is the default button), Esc (Cancel),
    Tab, the mnemonics and screen readers still reach them. }
  WizardForm.BackButton.Top := -100;
  WizardForm.NextButton.Top := -100;
  WizardForm.CancelButton.Top := -100;
end;

{ Mirrors the stock buttons and the page's title on the skin. Runs on every page change. }
procedure SkinorSyncWizard;
var
  Title, Desc: String;
  Id, L, T: Integer;
begin
  if SkinorWizardWnd = 0 then
    Exit;
  if (WizardForm.ClientWidth <> SkinorWizardW) or
     (WizardForm.ClientHeight <> SkinorWizardH) then begin
    { The host grew the wizard after InitializeWizard: back to the skin's size, centred
      where the host centred it. }
    L := WizardForm.Left + (WizardForm.ClientWidth - SkinorWizardW) div 2;
    T := WizardForm.Top + (WizardForm.ClientHeight - SkinorWizardH) div 2;
    SkinorLayOutWizard;
    SkinorWizardRestored := SkinorWizardRestored + 1;
    WizardForm.Left := L;
    WizardForm.Top := T;
  end;
  Id := WizardForm.CurPageID;
  { Laid out again when they come, in case the host moved their labels. }
  if (Id = wpWelcome) or (Id = wpFinished) then
    SkinorLayOutOuterPages;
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
  SkinorSetText(SkinorWizardWnd, SkinorTitleLayer, Trim(Title));
  SkinorSetText(SkinorWizardWnd, SkinorDescLayer, Desc);
  if SkinorBackLayer >= 0 then begin
    SkinorSetText(SkinorWizardWnd, SkinorBackLayer, SkinorNoPrefix(WizardForm.BackButton.Caption));
    SetImgEnabled(SkinorWizardWnd, SkinorBackLayer, WizardForm.BackButton.Enabled);
    SetImgVisible(SkinorWizardWnd, SkinorBackLayer, WizardForm.BackButton.Visible);
  end;
  if SkinorNextLayer >= 0 then begin
    SkinorSetText(SkinorWizardWnd, SkinorNextLayer, SkinorNoPrefix(WizardForm.NextButton.Caption));
    SetImgEnabled(SkinorWizardWnd, SkinorNextLayer, WizardForm.NextButton.Enabled);
    SetImgVisible(SkinorWizardWnd, SkinorNextLayer, WizardForm.NextButton.Visible);
  end;
  if SkinorCancelLayer >= 0 then begin
    SkinorSetText(SkinorWizardWnd, SkinorCancelLayer, SkinorNoPrefix(WizardForm.CancelButton.Caption));
    SetImgEnabled(SkinorWizardWnd, SkinorCancelLayer, WizardForm.CancelButton.Enabled);
    SetImgVisible(SkinorWizardWnd, SkinorCancelLayer, WizardForm.CancelButton.Visible);
  end;
  ApplyChanges(SkinorWizardWnd);
end;

{ Skins the wizard in one call (from InitializeWizard): a borderless, draggable window of
  design size Width x Height with Background from [Files] (Color where it shows nothing),
  the wizard's pages (Welcome and Finished too) on a card at CardLeft, CardTop, CardWidth,
  CardHeight, the stock buttons parked where the keyboard still reaches them. Classic and
  modern style; a host that resizes the wizard later is undone. Returns the window. }
function SkinorWizard(Width, Height: Integer; Color: TColor; const Background: String;
  CardLeft, CardTop, CardWidth, CardHeight: Integer): HWND;
begin
  SkinorWizardW := SkinorX(Width);
  SkinorWizardH := SkinorY(Height);
  SkinorCardL := SkinorX(CardLeft);
  SkinorCardT := SkinorY(CardTop);
  SkinorCardW := SkinorX(CardWidth);
  SkinorCardH := SkinorY(CardHeight);
  SkinorTitleLayer := -2;
  SkinorDescLayer := -2;
  SkinorBackLayer := -1;
  SkinorNextLayer := -1;
  SkinorCancelLayer := -1;
  WizardForm.BorderStyle := bsNone;
  { A resizable wizard (the modern style's default) may not shrink below its first size. }
  WizardForm.Constraints.MinWidth := 0;
  WizardForm.Constraints.MinHeight := 0;
  WizardForm.Position := poScreenCenter;
  WizardForm.MainPanel.Hide;
  WizardForm.Bevel1.Hide;
  WizardForm.Bevel.Hide;
  SkinorLayOutWizard;
  SkinorLayOutOuterPages;
  Result := WizardForm.Handle;
  if AttachSkinor(Result, True, Color) then begin
    SkinorBackground(Result, Background, SkinorWizardW, SkinorWizardH);
    SkinorWizardWnd := Result;
  end else
    Result := 0;
end;

{ Layers that carry the page's title and description (made with SkinorLabel; -2 none). }
procedure SkinorWizardTitle(Title, Description: Integer);
begin
  SkinorTitleLayer := Title;
  SkinorDescLayer := Description;
end;

{ Layers (with a SkinorCaption) that stand for the stock Back, Next and Cancel (-1 none):
  a click presses the stock button; caption, enabled and visible follow it on every page. }
procedure SkinorWizardButtons(Back, Next, Cancel: Integer);
var
  E: Integer;
begin
  SkinorBackLayer := Back;
  SkinorNextLayer := Next;
  SkinorCancelLayer := Cancel;
  if Back >= 0 then begin
    E := SkinorClickEntry(SkinorWizardWnd, Back);
    SkinorClicks[E].Action := 1;
  end;
  if Next >= 0 then begin
    E := SkinorClickEntry(SkinorWizardWnd, Next);
    SkinorClicks[E].Action := 2;
  end;
  if Cancel >= 0 then begin
    E := SkinorClickEntry(SkinorWizardWnd, Cancel);
    SkinorClicks[E].Action := 3;
  end;
end;

<event('CurPageChanged')>
procedure SkinorCurPageChanged(CurPageID: Integer);
begin
  SkinorSyncWizard;
end;

{ The end of a script that used the helpers: clears every click callback the helpers set
  (SkinorOnClick, SkinorRadioGroup, SkinorWizardButtons, SkinorCloseButton), then
  UninitSkinor. Runs by itself in DeinitializeSetup once the wizard
  recipe or SkinorForm was used; calling it again does nothing. }
procedure SkinorEnd;
var
  I: Integer;
begin
  if SkinorEnded then
    Exit;
  SkinorEnded := True;
  for I := 0 to GetArrayLength(SkinorClicks) - 1 do
    SetImgEvents(SkinorClicks[I].Wnd, SkinorClicks[I].Index, 0);
  UninitSkinor;
end;

<event('DeinitializeSetup')>
procedure SkinorDeinitializeSetup;
begin
  if (SkinorWizardWnd <> 0) or SkinorFormsUsed or (SkinorDispatchAddr <> 0) then
    SkinorEnd;
end;
#endif

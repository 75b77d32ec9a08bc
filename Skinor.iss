#ifndef SkinorIncluded
#define SkinorIncluded
[Files]
; Skinor.iss: the include for Inno Setup scripts that use Skinor.dll. It includes
; SkinorApi.iss (the sixteen functions of the DLL, their types and constants, SkinorUtf8,
; SkinorCursor and the caption colours) and adds the author's toolkit built on them: the
; wizard recipe, labels, radio groups, custom forms, stock controls standing in for the skin's
; buttons and choices (the keyboard), bindings of the skin's choices to Setup's own (tasks,
; components, setup types), pictures for high dpi, the end. docs/reference.md describes
; every function and helper, with the smallest skinned wizard.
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
; Every host has the whole toolkit: the String helpers SkinorSetBGImage, SkinorAddImgToLayers
; and SkinorSetImgText (file names and text in any language, failures written to Setup's
; log, /LOG), the wizard recipe, forms, stand-ins and bindings, SkinorEnd. Every helper that
; takes a picture writes one line to Setup's log when it is missing (from [Files] or from the
; disk) or does not load, naming the helper and the file; so does a helper given an element
; nothing can stand in for. Inno Setup 5.6 has no callbacks and no event attributes: there a
; script calls SkinorSync first in CurPageChanged and SkinorEnd in DeinitializeSetup, and
; only elements with a stand-in act on a click (Inno Setup 6 runs both by itself and also
; gives pictures and the background click handlers).
;
; The uninstaller: with #define SkinorUninstaller before the include, the helpers work there
; too (the DLL and the pictures installed into {app}); SkinorUninstallForm skins its
; progress form, and the include unloads and deletes the DLL when the uninstall is done.
; Windows' list of programs runs the uninstaller with the include's marker (written at
; ssPostInstall), and it asks its confirmation and says its final message in the skin.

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
; The uninstaller's pictures: with #define SkinorUninstaller, install them into this folder
; (the include's helpers find them there; define it before the include for another one).
#ifndef SkinorUninstallerFolder
  #define SkinorUninstallerFolder "{app}\skin"
#endif
; The uninstall command's arguments that have the uninstaller ask its confirmation and say
; its final message in the skin (SkinorUninstallCommand, SkinorUninstallAsks): give them to
; a Start menu icon of {uninstallexe} too (Parameters: "{#SkinorUninstallParams}"). Define
; SkinorStockUninstallBoxes before the include to keep the command as Setup writes it.
#define SkinorUninstallMarker "/SKINORASK"
#define SkinorUninstallParams "/SILENT " + SkinorUninstallMarker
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
  Result := _SkinorSetBGImage(Wnd, SkinorUtf8(FileName), Left, Top, Width, Height, SizeMode,
    Visible, Alpha, Cursor);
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
  Result := _SkinorAddImgToLayers(Wnd, SkinorUtf8(FileName), Left, Top, Width, Height, SrcLeft,
    SrcTop, HitMargin, SizeMode, Kind, Visible, Enabled, Alpha, Cursor);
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
  Result := _SkinorSetImgText(Wnd, Index, SkinorUtf8(Text), TextLeft, TextTop, TextWidth,
    TextHeight, HAlign, VAlign, SkinorUtf8(FontName), FontSize, Style, Colors, GdiText);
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

{ ---- The author's toolkit -------------------------------------------------------------
  Helpers built on the sixteen functions; docs/reference.md describes each with examples.
  Coordinates given to them are design pixels at 96 dpi: they are scaled with the wizard
  (ScaleX, ScaleY). Every text and path goes to the DLL through SkinorUtf8. Every host: the
  wizard recipe, forms, stand-ins and bindings, which act through Setup's own controls and
  events. Inno Setup 6 adds click callbacks for elements that have no stand-in, and runs
  SkinorSync and SkinorEnd by itself (event attributes). }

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

  { What a stand-in is. }
  _SkinorNoControl = 0;
  _SkinorPush      = 1;  { a TButton: Space and Enter press it }
  _SkinorCheck     = 2;  { a TCheckBox: Space toggles it }
  _SkinorRadio     = 3;  { a TRadioButton: the arrows move among its siblings }

  { What a stand-in is bound to: Setup's own choices. }
  _SkinorBindNone      = 0;
  _SkinorBindTask      = 1;
  _SkinorBindComponent = 2;
  _SkinorBindType      = 3;

type
  { A click handler for SkinorOnClick: @MyClick. }
  TSkinorClick = procedure(Wnd: HWND; Index: Integer);

  { What the helpers keep of one element (Wnd, Index), or of a window itself (Index
    _SkinorWindowItem): the layer as a helper made it, the look SkinorCaption gave it, what
    its clicks do, its stand-in and what that is bound to; a window's form. }
  _SkinorItem = record
    Wnd: HWND;
    Index: Integer;
    { The layer's rectangle in window pixels (Known: a helper made it and knows its size),
      its kind, and the states the helpers gave it. }
    Known: Boolean;
    RectLeft, RectTop, RectWidth, RectHeight: Integer;
    Kind: Byte;
    Hidden, Disabled: Boolean;
    { The caption (SkinorCaption): its text, and its look in design units. }
    HasCaption: Boolean;
    Text: String;
    Left, Top, Width, Height, HAlign, Style: Integer;
    Size: Single;
    Colors: TCaptionColors;
    { Its click callback is the helpers' dispatcher: radio group, action, author's handler. }
    Dispatched: Boolean;
    Group, Action: Integer;
    HasHandler: Boolean;
    Handler: TSkinorClick;
    { The control that stands in for the layer (nil: none), what it is, whether the helpers
      made it (they then give it the caption), whether the layer follows the control (a
      wizard button, which Setup shows, hides and disables) instead of the other way round,
      the container of its radio group, and the OnClick the author gave it. }
    StandIn: TButtonControl;
    Control: Integer;
    Own, Follows: Boolean;
    Box: TPanel;
    Prev: TNotifyEvent;
    { What the stand-in is bound to, by name; a choice of the user that waits for Setup to
      know its tasks (Pending: Want is the state chosen). }
    Bind: Integer;
    Name: String;
    Pending, Want: Boolean;
    { The window's item of a SkinorForm: the form and its Esc button. }
    Form: TSetupForm;
    Esc: TNewButton;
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
  { The wizard's first SkinorSync has moved the skin's states into their stand-ins. }
  _SkinorAdopted: Boolean;
  { How often the recipe gave the wizard its size back after the host resized it. }
  _SkinorWizardRestored: Integer;
  { Above 0 while the helpers set stand-ins from Setup's state: their OnClick then shows
    the change on the skin and tells the author, but does not tell Setup again. }
  _SkinorSyncing: Integer;
  { Above 0 while a stand-in takes the state the script gave its layer: its OnClick only
    shows it, the author's handlers do not run. }
  _SkinorQuiet: Integer;
  { The handlers of Setup's own lists that the bindings chain to (_SkinorHooked: taken). }
  _SkinorHooked: Boolean;
  _SkinorTasksCheck, _SkinorComponentsCheck, _SkinorTypesChange: TNotifyEvent;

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
  '' when Name is not in [Files]. In the uninstaller (SkinorUninstaller): Name's path in
  SkinorUninstallerFolder, '' when it is not there. }
function SkinorPicture(const Name: String): String;
begin
#ifdef SkinorUninstaller
  { The uninstaller has no [Files] to extract from: its pictures were installed. }
  if IsUninstaller then begin
    Result := AddBackslash(ExpandConstant('{#SkinorUninstallerFolder}')) + Name;
    { The message boxes' pictures outlive the uninstalled files in the temporary folder
      (SkinorUninstallStep keeps them for the final message). }
    if not FileExists(Result) then
      Result := ExpandConstant('{tmp}\' + Name);
    if not FileExists(Result) then
      Result := '';
    Exit;
  end;
#endif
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

{ Keeps what a helper made of layer Index: its rectangle in window pixels (a size of 0, from a
  picture that is no PNG, leaves it unknown), its kind and whether it is enabled. }
procedure _SkinorKnow(Wnd: HWND; Index, Left, Top, Width, Height: Integer; Kind: Byte;
  Enabled: Boolean);
var
  I: Integer;
begin
  I := _SkinorItemOf(Wnd, Index);
  _SkinorItems[I].Known := (Width > 0) and (Height > 0);
  _SkinorItems[I].RectLeft := Left;
  _SkinorItems[I].RectTop := Top;
  _SkinorItems[I].RectWidth := Width;
  _SkinorItems[I].RectHeight := Height;
  _SkinorItems[I].Kind := Kind;
  _SkinorItems[I].Hidden := False;
  _SkinorItems[I].Disabled := not Enabled;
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
  Result := _SkinorAddImgToLayers(Wnd, SkinorUtf8(Path), SkinorX(Left), SkinorY(Top), DW, DH, 0, 0,
    HitMargin, Mode, Kind, True, Enabled, Alpha, Cursor);
  if Result < 0 then
    _SkinorLogPicture(Helper, Path, 'AddImgToLayers failed: the window is not attached')
  else
    _SkinorKnow(Wnd, Result, SkinorX(Left), SkinorY(Top), DW, DH, Kind, Enabled);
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
  Result := _SkinorSetBGImage(Wnd, SkinorUtf8(Path), 0, 0, ClientWidth, ClientHeight, Mode, True,
    1.0, 0);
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

{ A stock caption for a skinned one: '&&' becomes '&', a lone '&' (a mnemonic) goes. }
function SkinorNoPrefix(const S: String): String;
begin
  Result := S;
  StringChangeEx(Result, '&&', #1, True);
  StringChangeEx(Result, '&', '', True);
  StringChangeEx(Result, #1, '&', True);
end;

{ The caption of a stand-in the helpers made: Text with its mnemonic, for the keyboard and
  screen readers. }
procedure _SkinorControlText(I: Integer; const Text: String);
var
  C: TButtonControl;
begin
  C := _SkinorItems[I].StandIn;
  if (C = nil) or not _SkinorItems[I].Own then
    Exit;
  case _SkinorItems[I].Control of
    _SkinorPush: TButton(C).Caption := Text;
    _SkinorCheck: TCheckBox(C).Caption := Text;
    _SkinorRadio: TRadioButton(C).Caption := Text;
  end;
end;

{ Sets Text with the look SkinorCaption gave the element. False if it has none. An element
  with a stand-in shows Text without its mnemonic '&' (SkinorNoPrefix); a stand-in the
  helpers made takes Text as it is. }
function SkinorSetText(Wnd: HWND; Index: Integer; const Text: String): Boolean;
var
  I: Integer;
  C: _SkinorItem;
  Shown: String;
begin
  Result := False;
  I := _SkinorFind(Wnd, Index);
  if I < 0 then
    Exit;
  if _SkinorItems[I].HasCaption then begin
    _SkinorItems[I].Text := Text;
    _SkinorControlText(I, Text);
    C := _SkinorItems[I];
    Shown := Text;
    if C.StandIn <> nil then
      Shown := SkinorNoPrefix(Text);
    Result := _SkinorSetImgText(Wnd, Index, SkinorUtf8(Shown), SkinorX(C.Left), SkinorY(C.Top),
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
  Result := _SkinorAddImgToLayers(Wnd, '', SkinorX(Left), SkinorY(Top), SkinorX(Width),
    SkinorY(Height), 0, 0, SkinorNoHit, smNatural, ikImage, True, True, 1.0, 0);
  if Result >= 0 then begin
    _SkinorKnow(Wnd, Result, SkinorX(Left), SkinorY(Top), SkinorX(Width), SkinorY(Height),
      ikImage, True);
    SkinorCaption(Wnd, Result, Text, 0, 0, Width, Height, HAlign, Size, Style, Colors);
  end;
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
  Result := _SkinorSetImgText(Wnd, Index, SkinorUtf8(Text), 0, 0, 0, 0, 0, 0, '', 0, fsHintBit,
    None, False);
end;

{ ---- stand-ins: stock controls on the skin ---------------------------------------------
  A control inside a skinned window that lies exactly on a button, check box, radio button
  or hot area layer and whose window region (or a container's) is empty stands in for the
  layer: the DLL turns a click on the layer into BM_CLICK on the control, shows the
  control's checked state afterwards and draws a focus frame on the layer while the control
  has the focus. The keyboard, mnemonics, screen readers and Setup's events reach the
  control as they reach any stock control; what the keyboard or the script changes on it
  the helpers show on the skin (its OnClick, and every page change). }

{ One line to Setup's log about element Index of Wnd. }
procedure _SkinorLogElement(const Helper: String; Wnd: HWND; Index: Integer;
  const What: String);
begin
  Log(Format('Skinor: %s: element %d of window $%x: %s', [Helper, Index, Wnd, What]));
end;

{ Whether Wnd is this Setup's wizard. Before InitializeWizard there is none, and reading
  WizardForm then stops the script with a runtime error that no try catches: its window
  class and process say it without asking. }
function _SkinorIsWizard(Wnd: HWND): Boolean;
var
  Name: String;
  N: Integer;
  Process: Longword;
begin
  Result := False;
  if Wnd = 0 then
    Exit;
  SetLength(Name, 64);
  N := _SkinorGetClassName(Wnd, Name, 64);
  Process := 0;
  _SkinorGetWindowThreadProcessId(Wnd, Process);
  Result := (Copy(Name, 1, N) = 'TWizardForm') and (Process = _SkinorGetCurrentProcessId);
end;

{ The form the helpers know of an attached window: the wizard or a SkinorForm; nil else. }
function _SkinorFormOf(Wnd: HWND): TSetupForm;
var
  F: Integer;
begin
  Result := nil;
  F := _SkinorFind(Wnd, _SkinorWindowItem);
  if F >= 0 then
    Result := _SkinorItems[F].Form
  else if _SkinorIsWizard(Wnd) then
    Result := WizardForm;
end;

{ Empties the window region of Wnd: it paints nothing, and the pointer passes through it to
  the skin beneath. }
procedure _SkinorEmptyRegion(Wnd: HWND);
begin
  _SkinorSetWindowRgn(Wnd, _SkinorCreateRectRgn(0, 0, 0, 0), True);
end;

{ Whether item I is a layer a control can stand in for: a helper made it at a known size,
  and it is a push button, check box, radio button or hot area. }
function _SkinorTakesStandIn(I: Integer): Boolean;
var
  K: Byte;
begin
  K := _SkinorItems[I].Kind;
  Result := _SkinorItems[I].Known and ((K = ikButton) or (K = ikCheckBox) or (K = ikRadio) or
    (K = ikArea));
end;

{ The item of layer Index when a control can stand in for it, else -1 with a line in Setup's
  log that says why. }
function _SkinorStandInItem(const Helper: String; Wnd: HWND; Index: Integer): Integer;
begin
  Result := _SkinorFind(Wnd, Index);
  if Result < 0 then
    _SkinorLogElement(Helper, Wnd, Index, 'no layer a helper made (SkinorLayer, SkinorButton), ' +
      'so its rectangle is unknown and nothing can stand in for it')
  else if not _SkinorItems[Result].Known then begin
    _SkinorLogElement(Helper, Wnd, Index, 'its picture is no PNG, so its size is unknown and ' +
      'nothing can stand in for it');
    Result := -1;
  end else if not _SkinorTakesStandIn(Result) then begin
    _SkinorLogElement(Helper, Wnd, Index, 'a picture or label: only push buttons, check ' +
      'boxes, radio buttons and hot areas take a stand-in');
    Result := -1;
  end;
end;

{ The container of item I's radio group on its layers' bounding box, grown by a pixel on
  every side: a group of one would otherwise lie on its radio button's layer itself. }
procedure _SkinorPlaceBox(I: Integer);
var
  J, L, T, R, B: Integer;
  Box: TPanel;
begin
  Box := _SkinorItems[I].Box;
  if Box = nil then
    Exit;
  L := _SkinorItems[I].RectLeft;
  T := _SkinorItems[I].RectTop;
  R := L + _SkinorItems[I].RectWidth;
  B := T + _SkinorItems[I].RectHeight;
  for J := 0 to GetArrayLength(_SkinorItems) - 1 do
    if TObject(_SkinorItems[J].Box) = TObject(Box) then begin
      if _SkinorItems[J].RectLeft < L then
        L := _SkinorItems[J].RectLeft;
      if _SkinorItems[J].RectTop < T then
        T := _SkinorItems[J].RectTop;
      if _SkinorItems[J].RectLeft + _SkinorItems[J].RectWidth > R then
        R := _SkinorItems[J].RectLeft + _SkinorItems[J].RectWidth;
      if _SkinorItems[J].RectTop + _SkinorItems[J].RectHeight > B then
        B := _SkinorItems[J].RectTop + _SkinorItems[J].RectHeight;
    end;
  Box.SetBounds(L - 1, T - 1, R - L + 2, B - T + 2);
  _SkinorEmptyRegion(Box.Handle);
end;

{ Puts item I's stand-in exactly on its layer's rectangle, where the DLL looks for it, with
  an empty region (its own, or its radio group container's). A control the layer does not
  follow takes the layer's visible and enabled states: no key reaches what the user cannot
  see or use. Again at every page change: the host may have moved or recreated it. }
procedure _SkinorPlace(I: Integer);
var
  C: TButtonControl;
  P: _SkinorPoint;
begin
  C := _SkinorItems[I].StandIn;
  if (C = nil) or (C.Parent = nil) then
    Exit;
  _SkinorPlaceBox(I);
  P.X := 0;
  P.Y := 0;
  _SkinorMapWindowPoints(C.Parent.Handle, _SkinorItems[I].Wnd, P, 1);
  C.SetBounds(_SkinorItems[I].RectLeft - P.X, _SkinorItems[I].RectTop - P.Y,
    _SkinorItems[I].RectWidth, _SkinorItems[I].RectHeight);
  if _SkinorItems[I].Box = nil then
    _SkinorEmptyRegion(C.Handle);
  if not _SkinorItems[I].Follows then begin
    C.Visible := not _SkinorItems[I].Hidden;
    C.Enabled := not _SkinorItems[I].Disabled;
  end;
end;

procedure _SkinorPlaceAll(Wnd: HWND);
var
  I: Integer;
begin
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if (_SkinorItems[I].Wnd = Wnd) and (_SkinorItems[I].StandIn <> nil) then
      _SkinorPlace(I);
end;

{ True when A comes before B in reading order: above it, or as high and left of it. }
function _SkinorBefore(A, B: TWinControl): Boolean;
begin
  Result := (A.Top < B.Top) or ((A.Top = B.Top) and (A.Left < B.Left));
end;

{ Tab goes through Parent's controls in reading order: by top, then left. }
procedure _SkinorSortChildren(Parent: TWinControl);
var
  Tabs: array of TWinControl;
  I, J, N: Integer;
  C: TWinControl;
begin
  N := 0;
  for I := 0 to Parent.ControlCount - 1 do
    if Parent.Controls[I] is TWinControl then begin
      C := TWinControl(Parent.Controls[I]);
      SetArrayLength(Tabs, N + 1);
      J := N;
      while J > 0 do begin
        if not _SkinorBefore(C, Tabs[J - 1]) then
          Break;
        Tabs[J] := Tabs[J - 1];
        J := J - 1;
      end;
      Tabs[J] := C;
      N := N + 1;
    end;
  for I := 0 to N - 1 do
    Tabs[I].TabOrder := I;
end;

{ The tab order of Wnd's form, and of each of its radio group containers, in reading order:
  the wizard's card, the stand-ins, the containers and the script's own controls. }
procedure _SkinorSortTabs(Wnd: HWND);
var
  F: TSetupForm;
  I: Integer;
begin
  F := _SkinorFormOf(Wnd);
  if F = nil then
    Exit;
  _SkinorSortChildren(F);
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if (_SkinorItems[I].Wnd = Wnd) and (_SkinorItems[I].Box <> nil) then
      _SkinorSortChildren(_SkinorItems[I].Box);
end;

{ The checked state of item I's stand-in (False for a push button). }
function _SkinorControlChecked(I: Integer): Boolean;
begin
  Result := False;
  case _SkinorItems[I].Control of
    _SkinorCheck: Result := TCheckBox(_SkinorItems[I].StandIn).Checked;
    _SkinorRadio: Result := TRadioButton(_SkinorItems[I].StandIn).Checked;
  end;
end;

{ Sets item I's stand-in; the VCL runs its OnClick when that changes it. }
procedure _SkinorSetControlChecked(I: Integer; Checked: Boolean);
begin
  if _SkinorControlChecked(I) = Checked then
    Exit;
  case _SkinorItems[I].Control of
    _SkinorCheck: TCheckBox(_SkinorItems[I].StandIn).Checked := Checked;
    _SkinorRadio: TRadioButton(_SkinorItems[I].StandIn).Checked := Checked;
  end;
end;

{ Whether radio group Group of the helpers has a checked radio button. }
function _SkinorGroupChecked(Group: Integer): Boolean;
var
  I: Integer;
begin
  Result := False;
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if (_SkinorItems[I].Group = Group) and (_SkinorItems[I].Box <> nil) and
       _SkinorControlChecked(I) then
      Result := True;
end;

{ The skin shows the checked states of Wnd's stand-ins: what the keyboard and the script
  change on them reaches the skin only this way (the DLL reads them itself only after a click
  on a layer). In the helpers' radio groups the checked radio button is the group's tab stop,
  or the first one when none is checked, as in Windows' dialogs (the VCL makes only a checked
  radio button a tab stop). Until the wizard's first page the skin's unbound choices keep
  the states the script gives them (SetImgChecked), which SkinorSync then moves into their
  stand-ins. }
procedure _SkinorShowChecks(Wnd: HWND);
var
  I, J: Integer;
  First, Early: Boolean;
begin
  if _SkinorEnded then
    Exit;
  Early := (Wnd = _SkinorWizardWnd) and not _SkinorAdopted;
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if (_SkinorItems[I].Wnd = Wnd) and (_SkinorItems[I].StandIn <> nil) and
       (_SkinorItems[I].Control <> _SkinorPush) then begin
      if not Early or (_SkinorItems[I].Bind <> _SkinorBindNone) then
        _SkinorSetImgChecked(Wnd, _SkinorItems[I].Index, _SkinorControlChecked(I));
      if _SkinorItems[I].Box <> nil then begin
        First := not _SkinorGroupChecked(_SkinorItems[I].Group);
        for J := 0 to I - 1 do
          if (_SkinorItems[J].Group = _SkinorItems[I].Group) and (_SkinorItems[J].Box <> nil) then
            First := False;
        _SkinorItems[I].StandIn.TabStop := First or _SkinorControlChecked(I);
      end;
    end;
  _SkinorApplyChanges(Wnd);
end;

{ The skin shows the checked state of item I's stand-in and of the rest of its radio group. }
procedure _SkinorShowGroup(I: Integer);
var
  J: Integer;
begin
  if _SkinorEnded or (_SkinorItems[I].StandIn = nil) or
     (_SkinorItems[I].Control = _SkinorPush) then
    Exit;
  for J := 0 to GetArrayLength(_SkinorItems) - 1 do
    if (J = I) or ((_SkinorItems[I].Box <> nil) and
       (TObject(_SkinorItems[J].Box) = TObject(_SkinorItems[I].Box))) then
      _SkinorSetImgChecked(_SkinorItems[J].Wnd, _SkinorItems[J].Index, _SkinorControlChecked(J));
  _SkinorApplyChanges(_SkinorItems[I].Wnd);
end;

{ ---- Setup's own choices ---- }

{ Setup builds its list of tasks when the wizard passes the Select Components page (shown or
  not), from the [Tasks] entries, the command line, /LOADINF and a previous installation;
  before that it knows the state of no task. }
function _SkinorTasksKnown: Boolean;
begin
  Result := WizardForm.TasksList.Items.Count > 0;
end;

{ The names Setup has selected, lower case, between commas: ',a,b\c,'. }
function _SkinorSelectedNames(Bind: Integer): String;
begin
  if Bind = _SkinorBindTask then
    Result := WizardSelectedTasks(False)
  else
    Result := WizardSelectedComponents(False);
  Result := ',' + Lowercase(Result) + ',';
end;

{ The depth of a task or component: 'parent\child' is 1. }
function _SkinorDepth(const Name: String): Integer;
var
  I: Integer;
begin
  Result := 0;
  for I := 1 to Length(Name) do
    if Name[I] = '\' then
      Result := Result + 1;
end;

#if Ver < 0x06000000
{ Inno Setup 5.6 selects tasks and components only through its stock lists, whose items show
  descriptions: Name's item is the one whose change adds Name to Setup's selected names or
  removes it from them in the same sense; every item is put back after each try. -1: none. }
function _SkinorListIndex(List: TNewCheckListBox; Bind: Integer; const Name: String): Integer;
var
  Saved: array of Boolean;
  I, J, N: Integer;
  Key: String;
  Was, Now: Boolean;
begin
  Result := -1;
  N := List.Items.Count;
  Key := ',' + Lowercase(Name) + ',';
  SetArrayLength(Saved, N);
  for J := 0 to N - 1 do
    Saved[J] := List.Checked[J];
  Was := Pos(Key, _SkinorSelectedNames(Bind)) > 0;
  for I := 0 to N - 1 do
    if List.ItemLevel[I] = _SkinorDepth(Name) then begin
      List.Checked[I] := not Saved[I];
      Now := Pos(Key, _SkinorSelectedNames(Bind)) > 0;
      for J := 0 to N - 1 do
        List.Checked[J] := Saved[J];
      if (Now <> Was) and (Now <> Saved[I]) then begin
        Result := I;
        Exit;
      end;
    end;
end;
#endif

{ Whether Setup has chosen Name, a task, component or type (Bind). }
function _SkinorIsSelected(Bind: Integer; const Name: String): Boolean;
begin
  case Bind of
#if Ver >= 0x06000000
    _SkinorBindTask: Result := WizardIsTaskSelected(Name);
    _SkinorBindComponent: Result := WizardIsComponentSelected(Name);
#else
    _SkinorBindTask: Result := IsTaskSelected(Name);
    _SkinorBindComponent: Result := IsComponentSelected(Name);
#endif
    _SkinorBindType: Result := CompareText(WizardSetupType(False), Name) = 0;
  else
    Result := False;
  end;
end;

{ Selects and deselects tasks or components (Bind) as Setup's syntax says: 'a,!b'. Setup's
  own handler of the components list then updates the setup type and the sizes. }
procedure _SkinorSelect(Bind: Integer; const List: String);
var
  Changed: TNotifyEvent;
#if Ver < 0x06000000
  Rest, Name: String;
  P, K: Integer;
  L: TNewCheckListBox;
#endif
begin
#if Ver >= 0x06000000
  if Bind = _SkinorBindTask then
    WizardSelectTasks(List)
  else
    WizardSelectComponents(List);
#else
  if Bind = _SkinorBindTask then
    L := WizardForm.TasksList
  else
    L := WizardForm.ComponentsList;
  Rest := List + ',';
  while Rest <> '' do begin
    P := Pos(',', Rest);
    Name := Trim(Copy(Rest, 1, P - 1));
    Delete(Rest, 1, P);
    if Copy(Name, 1, 1) = '!' then begin
      K := _SkinorListIndex(L, Bind, Copy(Name, 2, Length(Name)));
      if K >= 0 then
        L.Checked[K] := False;
    end else if Name <> '' then begin
      K := _SkinorListIndex(L, Bind, Name);
      if K >= 0 then
        L.Checked[K] := True;
    end;
  end;
#endif
  if Bind = _SkinorBindComponent then begin
    Changed := _SkinorComponentsCheck;
    if Changed <> nil then
      Changed(WizardForm.ComponentsList);
  end;
end;

{ Chooses setup type Name in the stock list of types, as the user would: Setup's handler
  then selects the type's components. }
procedure _SkinorSelectType(const Name: String);
var
  I, Was: Integer;
  Changed: TNotifyEvent;
begin
  Was := WizardForm.TypesCombo.ItemIndex;
  for I := 0 to WizardForm.TypesCombo.Items.Count - 1 do begin
    { WizardSetupType reads the list's current item. }
    WizardForm.TypesCombo.ItemIndex := I;
    if CompareText(WizardSetupType(False), Name) = 0 then begin
      Changed := _SkinorTypesChange;
      if (I <> Was) and (Changed <> nil) then
        Changed(WizardForm.TypesCombo);
      Exit;
    end;
  end;
  WizardForm.TypesCombo.ItemIndex := Was;
end;

{ A command-line argument /Name=Value of Setup. }
function _SkinorParam(const Name: String; var Value: String): Boolean;
var
  I: Integer;
  Key: String;
begin
  Result := False;
  Key := '/' + Lowercase(Name) + '=';
  for I := 1 to ParamCount do
    if Lowercase(Copy(ParamStr(I), 1, Length(Key))) = Key then begin
      Value := Copy(ParamStr(I), Length(Key) + 1, Length(ParamStr(I)));
      Result := True;
    end;
end;

{ What a list in the syntax of /TASKS= says of task Name: 1 selected, 0 deselected, -1
  nothing. '!' deselects a task and its children, '*' selects them; the last word counts. }
function _SkinorAsked(const List, Name: String): Integer;
var
  Rest, Word, Key: String;
  P, Said: Integer;
begin
  Result := -1;
  Key := Lowercase(Name);
  Rest := List + ',';
  while Rest <> '' do begin
    P := Pos(',', Rest);
    Word := Lowercase(Trim(Copy(Rest, 1, P - 1)));
    Delete(Rest, 1, P);
    Said := -1;
    if (Copy(Word, 1, 1) = '!') or (Copy(Word, 1, 1) = '*') then begin
      if Copy(Word, 1, 1) = '!' then
        Said := 0
      else
        Said := 1;
      Word := Copy(Word, 2, Length(Word));
      if (Word <> Key) and (Copy(Key, 1, Length(Word) + 1) <> Word + '\') then
        Said := -1;
    end else if Word = Key then
      Said := 1;
    if Said >= 0 then
      Result := Said;
  end;
end;

{ Until Setup builds its list of tasks, a task's stand-in shows what Setup will start from:
  the state the script gave it (as the [Tasks] entry's flags say), then what /LOADINF's
  Tasks= or else /TASKS= lists (the others deselected), then /MERGETASKS=. A choice the user
  made already stays. Named ones go last, so that a radio button the command line names wins
  over its group's default. }
procedure _SkinorPredictTasks;
var
  I, Pass, Said: Integer;
  List, Merge, Inf: String;
  Replace, HasMerge, Any: Boolean;
begin
  Any := False;
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if _SkinorItems[I].Bind = _SkinorBindTask then
      Any := True;
  if not Any or _SkinorTasksKnown then
    Exit;
  Replace := False;
  if _SkinorParam('LOADINF', Inf) then begin
    Inf := ExpandFileName(Inf);
    if IniKeyExists('Setup', 'Tasks', Inf) then begin
      List := GetIniString('Setup', 'Tasks', '', Inf);
      Replace := True;
    end;
  end;
  if not Replace then
    Replace := _SkinorParam('TASKS', List);
  HasMerge := _SkinorParam('MERGETASKS', Merge);
  if not Replace and not HasMerge then
    Exit;
  _SkinorSyncing := _SkinorSyncing + 1;
  try
    for Pass := 0 to 1 do
      for I := 0 to GetArrayLength(_SkinorItems) - 1 do
        if (_SkinorItems[I].Bind = _SkinorBindTask) and not _SkinorItems[I].Pending then begin
          Said := -1;
          if Replace then begin
            Said := _SkinorAsked(List, _SkinorItems[I].Name);
            if Said < 0 then
              Said := 0;
          end;
          if HasMerge and (_SkinorAsked(Merge, _SkinorItems[I].Name) >= 0) then
            Said := _SkinorAsked(Merge, _SkinorItems[I].Name);
          if (Said >= 0) and ((Pass = 1) = (Said = 1)) then
            _SkinorSetControlChecked(I, Said = 1);
        end;
  finally
    _SkinorSyncing := _SkinorSyncing - 1;
  end;
end;

{ Setup's choices into the bound stand-ins, and the skin after them. Choices the user made
  before Setup knew its tasks go to Setup first. Runs at every page change, when Setup's own
  lists change, and after each change of a bound stand-in, which Setup may also refuse (a
  fixed component). }
procedure _SkinorSyncBindings;
var
  I, J, N, Pass: Integer;
  Known, Seen: Boolean;
  List: String;
  Chosen: array of Boolean;
  Wnds: array of HWND;
begin
  { Without a binding there is nothing of Setup's to read (nor, in InitializeSetup, a
    wizard to read it from). }
  N := 0;
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if _SkinorItems[I].Bind <> _SkinorBindNone then
      N := N + 1;
  if N = 0 then
    Exit;
  N := GetArrayLength(_SkinorItems);
  SetArrayLength(Chosen, N);
  Known := _SkinorTasksKnown;
  _SkinorSyncing := _SkinorSyncing + 1;
  try
    List := '';
    for I := 0 to N - 1 do
      if (_SkinorItems[I].Bind = _SkinorBindTask) and _SkinorItems[I].Pending and Known then begin
        if not _SkinorItems[I].Want then
          List := List + ',!' + _SkinorItems[I].Name
        else
          List := List + ',' + _SkinorItems[I].Name;
        _SkinorItems[I].Pending := False;
      end;
    if List <> '' then
      _SkinorSelect(_SkinorBindTask, Copy(List, 2, Length(List)));
    for I := 0 to N - 1 do
      if _SkinorItems[I].Bind <> _SkinorBindNone then
        Chosen[I] := _SkinorIsSelected(_SkinorItems[I].Bind, _SkinorItems[I].Name);
    { Deselections first: a radio button set afterwards unchecks its siblings itself. The
      author's handlers run meanwhile (a form freed there takes its items): every index is
      checked against the table as it is. }
    for Pass := 0 to 1 do
      for I := 0 to N - 1 do
        if I < GetArrayLength(_SkinorItems) then
          if (_SkinorItems[I].Bind <> _SkinorBindNone) and (Chosen[I] = (Pass = 1)) and
             ((_SkinorItems[I].Bind <> _SkinorBindTask) or Known) then
            _SkinorSetControlChecked(I, Chosen[I]);
  finally
    _SkinorSyncing := _SkinorSyncing - 1;
  end;
  { The skin of every window with a binding. }
  SetArrayLength(Wnds, 0);
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if _SkinorItems[I].Bind <> _SkinorBindNone then begin
      Seen := False;
      for J := 0 to GetArrayLength(Wnds) - 1 do
        if Wnds[J] = _SkinorItems[I].Wnd then
          Seen := True;
      if not Seen then begin
        SetArrayLength(Wnds, GetArrayLength(Wnds) + 1);
        Wnds[GetArrayLength(Wnds) - 1] := _SkinorItems[I].Wnd;
      end;
    end;
  for I := 0 to GetArrayLength(Wnds) - 1 do
    _SkinorShowChecks(Wnds[I]);
end;

{ The user (or the script) changed bound stand-in I: Setup takes the choice. A radio button
  speaks when it becomes checked, for its group: its task or component selected, the
  group's others deselected. A task before Setup knows its tasks waits (Pending). }
procedure _SkinorWrite(I: Integer);
var
  J: Integer;
  List: String;
  Checked: Boolean;
begin
  Checked := _SkinorControlChecked(I);
  if _SkinorItems[I].Control = _SkinorRadio then begin
    if not Checked then
      Exit;
    if _SkinorItems[I].Bind = _SkinorBindType then begin
      _SkinorSelectType(_SkinorItems[I].Name);
      Exit;
    end;
  end;
  if (_SkinorItems[I].Bind = _SkinorBindTask) and not _SkinorTasksKnown then begin
    for J := 0 to GetArrayLength(_SkinorItems) - 1 do
      if (J = I) or ((_SkinorItems[I].Control = _SkinorRadio) and
         (_SkinorItems[J].Bind = _SkinorBindTask) and (_SkinorItems[J].Box <> nil) and
         (_SkinorItems[J].Group = _SkinorItems[I].Group)) then begin
        _SkinorItems[J].Pending := True;
        _SkinorItems[J].Want := (J = I) and Checked;
      end;
    Exit;
  end;
  if Checked then
    List := _SkinorItems[I].Name
  else
    List := '!' + _SkinorItems[I].Name;
  if _SkinorItems[I].Control = _SkinorRadio then
    for J := 0 to GetArrayLength(_SkinorItems) - 1 do
      if (J <> I) and (_SkinorItems[J].Bind = _SkinorItems[I].Bind) and
         (_SkinorItems[J].Box <> nil) and (_SkinorItems[J].Group = _SkinorItems[I].Group) then
        List := List + ',!' + _SkinorItems[J].Name;
  _SkinorSelect(_SkinorItems[I].Bind, List);
end;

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
        else if _SkinorIsWizard(Wnd) then
          WizardForm.Close;
      end;
  end;
end;

{ The OnClick of every stand-in the helpers took. The VCL runs it when the control is
  clicked (also through its layer: the DLL sends BM_CLICK), pressed with Space, Enter or its
  mnemonic, and when the script changes its checked state; for a radio button when it
  becomes checked. The skin shows the change, Setup takes it (a binding), the element acts
  (a close button), then the author's handlers run. }
procedure _SkinorStandInClick(Sender: TObject);
var
  I, J: Integer;
  Item: _SkinorItem;
  Prev: TNotifyEvent;
begin
  I := -1;
  for J := 0 to GetArrayLength(_SkinorItems) - 1 do
    if (_SkinorItems[J].StandIn <> nil) and (TObject(_SkinorItems[J].StandIn) = Sender) then
      I := J;
  if I < 0 then
    Exit;
  Item := _SkinorItems[I];
  _SkinorShowChecks(Item.Wnd);
  if (Item.Bind <> _SkinorBindNone) and (_SkinorSyncing = 0) then begin
    _SkinorWrite(I);
    _SkinorSyncBindings;
  end;
  if _SkinorQuiet > 0 then
    Exit;
  if Item.Action <> _SkinorActNone then
    _SkinorAct(Item.Wnd, Item.Action);
  if Item.HasHandler then
    Item.Handler(Item.Wnd, Item.Index);
  Prev := Item.Prev;
  if Prev <> nil then
    Prev(Sender);
end;

{ What kind of stand-in C is (_SkinorNoControl: none the helpers know). }
function _SkinorControlOf(C: TButtonControl): Integer;
begin
  if C is TCheckBox then
    Result := _SkinorCheck
  else if C is TRadioButton then
    Result := _SkinorRadio
  else if C is TButton then
    Result := _SkinorPush
  else
    Result := _SkinorNoControl;
end;

{ Makes C stand in for item I's layer. A control the helpers made (Own) takes the layer's
  checked state and caption; the script's own control gives the layer its checked state,
  and keeps its OnClick, which runs after the helpers'. A wizard button (Follows) keeps
  Setup's OnClick alone: the layer follows it. }
function _SkinorTake(const Helper: String; I: Integer; C: TButtonControl;
  Own, Follows: Boolean): Boolean;
var
  F: TSetupForm;
  K: Integer;
  Wnd: HWND;
begin
  Result := False;
  Wnd := _SkinorItems[I].Wnd;
  K := _SkinorControlOf(C);
  if K = _SkinorNoControl then begin
    _SkinorLogElement(Helper, Wnd, _SkinorItems[I].Index, 'the control is no TButton, ' +
      'TCheckBox or TRadioButton');
    Exit;
  end;
  if C.Parent = nil then begin
    F := _SkinorFormOf(Wnd);
    if F = nil then begin
      _SkinorLogElement(Helper, Wnd, _SkinorItems[I].Index, 'the window is neither the ' +
        'wizard nor a SkinorForm: give the control its Parent first');
      Exit;
    end;
    C.Parent := F;
  end;
  _SkinorItems[I].StandIn := C;
  _SkinorItems[I].Control := K;
  _SkinorItems[I].Own := Own;
  _SkinorItems[I].Follows := Follows;
  if not Follows then
    case K of
      _SkinorPush: begin
          if not Own then
            _SkinorItems[I].Prev := TButton(C).OnClick;
          TButton(C).OnClick := @_SkinorStandInClick;
        end;
      _SkinorCheck: begin
          if not Own then
            _SkinorItems[I].Prev := TCheckBox(C).OnClick;
          TCheckBox(C).OnClick := @_SkinorStandInClick;
        end;
      _SkinorRadio: begin
          if not Own then
            _SkinorItems[I].Prev := TRadioButton(C).OnClick;
          TRadioButton(C).OnClick := @_SkinorStandInClick;
        end;
    end;
  if Own and (K <> _SkinorPush) then begin
    _SkinorQuiet := _SkinorQuiet + 1;
    try
      _SkinorSetControlChecked(I, _SkinorGetImgChecked(Wnd, _SkinorItems[I].Index));
    finally
      _SkinorQuiet := _SkinorQuiet - 1;
    end;
  end;
  if _SkinorItems[I].HasCaption then
    SkinorSetText(Wnd, _SkinorItems[I].Index, _SkinorItems[I].Text);
  _SkinorPlace(I);
  _SkinorSortTabs(Wnd);
  _SkinorShowGroup(I);
  Result := True;
end;

{ A container of its own on Wnd's form for a radio group: the VCL keeps the radio buttons of
  one parent exclusive. }
function _SkinorNewBox(F: TSetupForm): TPanel;
begin
  Result := TPanel.Create(F);
  Result.Parent := F;
  Result.BevelOuter := bvNone;
  Result.BevelInner := bvNone;
  Result.Caption := '';
  Result.TabStop := False;
end;

{ The item of layer Index with a stock control standing in for it, which the helpers make
  if it has none: a TNewButton for a push button or hot area, a TNewCheckBox, a
  TNewRadioButton in a group of its own. -1 (and a line in Setup's log) when none can. }
function _SkinorOwnStandIn(const Helper: String; Wnd: HWND; Index: Integer): Integer;
var
  F: TSetupForm;
  C: TButtonControl;
  Box: TPanel;
begin
  Result := _SkinorStandInItem(Helper, Wnd, Index);
  if (Result < 0) or (_SkinorItems[Result].StandIn <> nil) then
    Exit;
  F := _SkinorFormOf(Wnd);
  if F = nil then begin
    _SkinorLogElement(Helper, Wnd, Index, 'the window is neither the wizard nor a SkinorForm');
    Result := -1;
    Exit;
  end;
  case _SkinorItems[Result].Kind of
    ikCheckBox: C := TNewCheckBox.Create(F);
    ikRadio: begin
        Box := _SkinorNewBox(F);
        _SkinorGroups := _SkinorGroups + 1;
        _SkinorItems[Result].Group := _SkinorGroups;
        _SkinorItems[Result].Box := Box;
        C := TNewRadioButton.Create(F);
        C.Parent := Box;
      end;
  else
    C := TNewButton.Create(F);
  end;
  if C.Parent = nil then
    C.Parent := F;
  if not _SkinorTake(Helper, Result, C, True, False) then
    Result := -1;
end;

{ Makes Control stand in for layer Index of Wnd (a layer that SkinorLayer or SkinorButton
  made: a push button, check box, radio button or hot area): a TButton, TCheckBox or
  TRadioButton, or one of their Inno Setup kinds (TNewButton ...), of the wizard or a
  SkinorForm (its Parent if it has none; radio buttons keep the exclusivity of their own
  parent). The control goes exactly onto the layer with an empty window region: a click on
  the layer clicks it; the keyboard reaches it in reading order and the layer shows a focus
  frame; the layer shows its checked state, SkinorSetVisible and SkinorSetEnabled set both.
  Its OnClick (set it first) runs after the helpers'. False, with a line in Setup's log, when
  nothing can stand in for the layer. }
function SkinorStandIn(Wnd: HWND; Index: Integer; Control: TButtonControl): Boolean;
var
  I: Integer;
begin
  Result := False;
  I := _SkinorStandInItem('SkinorStandIn', Wnd, Index);
  if I < 0 then
    Exit;
  if Control = nil then begin
    _SkinorLogElement('SkinorStandIn', Wnd, Index, 'no control (nil)');
    Exit;
  end;
  if _SkinorItems[I].StandIn <> nil then begin
    _SkinorLogElement('SkinorStandIn', Wnd, Index, 'a control stands in for it already');
    Exit;
  end;
  Result := _SkinorTake('SkinorStandIn', I, Control, False, False);
end;

{ The stock check box standing in for check box layer Index, made with the layer's caption
  (mnemonic kept) and checked state if it has none; nil (and a line in Setup's log) when
  none can. Read its Checked at install time (Check: functions) or give it an OnClick. }
function SkinorBindCheckBox(Wnd: HWND; Index: Integer): TNewCheckBox;
var
  I: Integer;
begin
  Result := nil;
  I := _SkinorOwnStandIn('SkinorBindCheckBox', Wnd, Index);
  if I < 0 then
    Exit;
  if (_SkinorItems[I].Control = _SkinorCheck) and _SkinorItems[I].Own then
    Result := TNewCheckBox(_SkinorItems[I].StandIn)
  else
    _SkinorLogElement('SkinorBindCheckBox', Wnd, Index, 'no check box, or the script''s own ' +
      'control stands in for it');
end;

{ The stock radio button standing in for radio layer Index: that of its SkinorRadioGroup,
  or one in a group of its own. nil (and a line in Setup's log) when none can. }
function SkinorBindRadio(Wnd: HWND; Index: Integer): TNewRadioButton;
var
  I: Integer;
begin
  Result := nil;
  I := _SkinorOwnStandIn('SkinorBindRadio', Wnd, Index);
  if I < 0 then
    Exit;
  if (_SkinorItems[I].Control = _SkinorRadio) and _SkinorItems[I].Own then
    Result := TNewRadioButton(_SkinorItems[I].StandIn)
  else
    _SkinorLogElement('SkinorBindRadio', Wnd, Index, 'no radio button, or the script''s own ' +
      'control stands in for it');
end;

{ Whether element Index is checked: its stand-in's state, else the layer's. }
function SkinorChecked(Wnd: HWND; Index: Integer): Boolean;
var
  I: Integer;
begin
  I := _SkinorFind(Wnd, Index);
  if (I >= 0) and (_SkinorItems[I].StandIn <> nil) and
     (_SkinorItems[I].Control <> _SkinorPush) then
    Result := _SkinorControlChecked(I)
  else
    Result := _SkinorGetImgChecked(Wnd, Index);
end;

{ Checks or unchecks element Index as a user would: its stand-in (its OnClick runs, the
  skin shows it, a binding tells Setup), else the layer alone. }
function SkinorSetChecked(Wnd: HWND; Index: Integer; Checked: Boolean): Boolean;
var
  I: Integer;
begin
  I := _SkinorFind(Wnd, Index);
  if (I >= 0) and (_SkinorItems[I].StandIn <> nil) and
     (_SkinorItems[I].Control <> _SkinorPush) then begin
    _SkinorSetControlChecked(I, Checked);
    _SkinorShowGroup(I);
    Result := True;
  end else begin
    Result := _SkinorSetImgChecked(Wnd, Index, Checked);
    _SkinorApplyChanges(Wnd);
  end;
end;

{ Shows or hides element Index with its stand-in. }
function SkinorSetVisible(Wnd: HWND; Index: Integer; Visible: Boolean): Boolean;
var
  I: Integer;
begin
  I := _SkinorFind(Wnd, Index);
  if I >= 0 then begin
    _SkinorItems[I].Hidden := not Visible;
    if (_SkinorItems[I].StandIn <> nil) and not _SkinorItems[I].Follows then
      _SkinorItems[I].StandIn.Visible := Visible;
  end;
  Result := _SkinorSetImgVisible(Wnd, Index, Visible);
end;

{ Enables or disables element Index with its stand-in. }
function SkinorSetEnabled(Wnd: HWND; Index: Integer; Enabled: Boolean): Boolean;
var
  I: Integer;
begin
  I := _SkinorFind(Wnd, Index);
  if I >= 0 then begin
    _SkinorItems[I].Disabled := not Enabled;
    if (_SkinorItems[I].StandIn <> nil) and not _SkinorItems[I].Follows then
      _SkinorItems[I].StandIn.Enabled := Enabled;
  end;
  Result := _SkinorSetImgEnabled(Wnd, Index, Enabled);
  _SkinorApplyChanges(Wnd);
end;

{ ---- clicks and radio groups ---- }

#if Ver >= 0x06000000
{ The one click callback of the helpers, for elements without a stand-in: keeps a radio
  group exclusive, drives the wizard, then runs the author's handler. }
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
        _SkinorSetImgChecked(Wnd, _SkinorItems[I].Index, _SkinorItems[I].Index = Index);
    _SkinorApplyChanges(Wnd);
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
  _SkinorSetImgEvents(Wnd, Index, _SkinorDispatchAddr);
  _SkinorItems[Result].Dispatched := True;
end;
#endif

{ A click on layer Index (none if it is below 0) does Action (_SkinorActBack ...), through
  the click callback: for a layer nothing can stand in for. Inno Setup 5.6 has no
  callbacks: there the layer does nothing, which Setup's log says. }
procedure _SkinorSetAction(const Helper: String; Wnd: HWND; Index, Action: Integer);
var
  E: Integer;
begin
  if Index < 0 then
    Exit;
#if Ver >= 0x06000000
  E := _SkinorDispatchTo(Wnd, Index);
  _SkinorItems[E].Action := Action;
#else
  _SkinorLogElement(Helper, Wnd, Index, 'nothing stands in for it and Inno Setup 5.6 has no ' +
    'callbacks: a click on it does nothing');
#endif
end;

{ Runs Handler on each click of element Index (-1: the background), after what the helpers
  do for it. A push button, check box, radio button or hot area a helper made gets a stock
  control standing in for it (SkinorStandIn), whose OnClick runs Handler: also for Space,
  Enter, its mnemonic and, a check box or radio button, when the script changes it; a radio
  button when it becomes checked. Other elements (pictures, the background; a layer whose
  picture is no PNG) get the click callback, in Inno Setup 6 only. }
procedure SkinorOnClick(Wnd: HWND; Index: Integer; Handler: TSkinorClick);
var
  E: Integer;
begin
  E := _SkinorFind(Wnd, Index);
  if (E >= 0) and _SkinorTakesStandIn(E) and
     ((_SkinorItems[E].StandIn = nil) or not _SkinorItems[E].Follows) then begin
    E := _SkinorOwnStandIn('SkinorOnClick', Wnd, Index);
    if E >= 0 then begin
      _SkinorItems[E].Handler := Handler;
      _SkinorItems[E].HasHandler := True;
      Exit;
    end;
  end;
#if Ver >= 0x06000000
  E := _SkinorDispatchTo(Wnd, Index);
  _SkinorItems[E].Handler := Handler;
  _SkinorItems[E].HasHandler := True;
#else
  _SkinorLogElement('SkinorOnClick', Wnd, Index, 'nothing stands in for it and Inno Setup ' +
    '5.6 has no callbacks: the handler never runs');
#endif
end;

{ Keeps the radio buttons Radios of Wnd exclusive: a click checks one, unchecks the rest.
  Each gets a stock radio button standing in for it, all in one container of their own (the
  VCL keeps radio buttons of one parent exclusive): Tab reaches the group at its checked
  radio button, the arrows move within it, Space checks. A layer nothing can stand in for (a
  picture that is no PNG) is kept in the group by the click callback (Inno Setup 6). }
procedure SkinorRadioGroup(Wnd: HWND; const Radios: array of Integer);
var
  I, J, E, G: Integer;
  F: TSetupForm;
  Box, Old: TPanel;
  C: TButtonControl;
  Used: Boolean;
begin
  _SkinorGroups := _SkinorGroups + 1;
  G := _SkinorGroups;
  Box := nil;
  F := _SkinorFormOf(Wnd);
  for I := 0 to GetArrayLength(Radios) - 1 do begin
    E := _SkinorFind(Wnd, Radios[I]);
    if (E >= 0) and (F <> nil) and _SkinorTakesStandIn(E) and
       (_SkinorItems[E].Kind = ikRadio) and
       ((_SkinorItems[E].StandIn = nil) or _SkinorItems[E].Own) then begin
      if Box = nil then
        Box := _SkinorNewBox(F);
      Old := _SkinorItems[E].Box;
      _SkinorItems[E].Group := G;
      _SkinorItems[E].Box := Box;
      if _SkinorItems[E].StandIn = nil then begin
        C := TNewRadioButton.Create(F);
        C.Parent := Box;
        _SkinorTake('SkinorRadioGroup', E, C, True, False);
      end else begin
        { A radio button in a group of its own (SkinorOnClick came first) joins this one. }
        C := _SkinorItems[E].StandIn;
        C.Parent := Box;
        if Old <> nil then begin
          Used := False;
          for J := 0 to GetArrayLength(_SkinorItems) - 1 do
            if TObject(_SkinorItems[J].Box) = TObject(Old) then
              Used := True;
          if not Used then
            Old.Free;
        end;
      end;
    end else begin
#if Ver >= 0x06000000
      E := _SkinorDispatchTo(Wnd, Radios[I]);
      _SkinorItems[E].Group := G;
#else
      _SkinorLogElement('SkinorRadioGroup', Wnd, Radios[I], 'nothing stands in for it and ' +
        'Inno Setup 5.6 has no callbacks: nothing keeps it exclusive');
#endif
    end;
  end;
  _SkinorPlaceAll(Wnd);
  _SkinorSortTabs(Wnd);
  _SkinorShowChecks(Wnd);
end;

{ Layer Index closes its window: the wizard (as its Cancel does, with the confirmation the
  script's CancelButtonClick asks for), or a SkinorForm (Close: a modal form returns
  mrCancel). A stock button stands in for it: a form's Esc button (for its first close
  button), else one with the layer's caption or Setup's Cancel caption. }
procedure SkinorCloseButton(Wnd: HWND; Index: Integer);
var
  F, I, J: Integer;
  Esc: TNewButton;
begin
  F := _SkinorFind(Wnd, _SkinorWindowItem);
  I := _SkinorFind(Wnd, Index);
  if (I >= 0) and _SkinorTakesStandIn(I) and (_SkinorItems[I].StandIn = nil) then begin
    Esc := nil;
    if F >= 0 then
      Esc := _SkinorItems[F].Esc;
    for J := 0 to GetArrayLength(_SkinorItems) - 1 do
      if (Esc <> nil) and (TObject(_SkinorItems[J].StandIn) = TObject(Esc)) then
        Esc := nil;
    if Esc <> nil then begin
      { Its ModalResult closes the form; Esc presses it. }
      Esc.TabStop := True;
      if not _SkinorItems[I].HasCaption then
        Esc.Caption := SetupMessage(msgButtonCancel);
      if _SkinorTake('SkinorCloseButton', I, Esc, True, False) then
        Exit;
    end else begin
      I := _SkinorOwnStandIn('SkinorCloseButton', Wnd, Index);
      if I >= 0 then begin
        _SkinorItems[I].Action := _SkinorActClose;
        if not _SkinorItems[I].HasCaption then
          TButton(_SkinorItems[I].StandIn).Caption := SetupMessage(msgButtonCancel);
        Exit;
      end;
    end;
  end;
  _SkinorSetAction('SkinorCloseButton', Wnd, Index, _SkinorActClose);
end;

{ ---- bindings: the skin's choices are Setup's ---- }

procedure _SkinorTasksClicked(Sender: TObject);
var
  Prev: TNotifyEvent;
begin
  Prev := _SkinorTasksCheck;
  if Prev <> nil then
    Prev(Sender);
  _SkinorSyncBindings;
end;

procedure _SkinorComponentsClicked(Sender: TObject);
var
  Prev: TNotifyEvent;
begin
  Prev := _SkinorComponentsCheck;
  if Prev <> nil then
    Prev(Sender);
  _SkinorSyncBindings;
end;

procedure _SkinorTypesChanged(Sender: TObject);
var
  Prev: TNotifyEvent;
begin
  Prev := _SkinorTypesChange;
  if Prev <> nil then
    Prev(Sender);
  _SkinorSyncBindings;
end;

{ A change on Setup's stock Select Components and Select Tasks pages reaches the skin at
  once: the helpers chain their handlers to Setup's own (set yours before the first
  binding, or the skin follows those lists at page changes only). }
procedure _SkinorHookLists;
begin
  if _SkinorHooked then
    Exit;
  _SkinorHooked := True;
  _SkinorTasksCheck := WizardForm.TasksList.OnClickCheck;
  WizardForm.TasksList.OnClickCheck := @_SkinorTasksClicked;
  _SkinorComponentsCheck := WizardForm.ComponentsList.OnClickCheck;
  WizardForm.ComponentsList.OnClickCheck := @_SkinorComponentsClicked;
  _SkinorTypesChange := WizardForm.TypesCombo.OnChange;
  WizardForm.TypesCombo.OnChange := @_SkinorTypesChanged;
end;

{ Whether [Types] has a type named Name (the stock list of types shows them all). }
function _SkinorTypeExists(const Name: String): Boolean;
var
  I, Was: Integer;
begin
  Result := False;
  Was := WizardForm.TypesCombo.ItemIndex;
  for I := 0 to WizardForm.TypesCombo.Items.Count - 1 do begin
    WizardForm.TypesCombo.ItemIndex := I;
    if CompareText(WizardSetupType(False), Trim(Name)) = 0 then
      Result := True;
  end;
  WizardForm.TypesCombo.ItemIndex := Was;
end;

{ Binds layer Index (a check box, or a radio button of a group) to Name of Setup's Bind. }
function _SkinorBind(const Helper: String; Wnd: HWND; Index, Bind: Integer;
  const Name: String): Boolean;
var
  I: Integer;
begin
  Result := False;
  if not _SkinorIsWizard(Wnd) and (_SkinorWizardWnd = 0) then begin
    _SkinorLogElement(Helper, Wnd, Index, 'Setup''s choices are the wizard''s: bind its ' +
      'layers (or a form''s once the wizard recipe is made), from InitializeWizard on');
    Exit;
  end;
  I := _SkinorOwnStandIn(Helper, Wnd, Index);
  if I < 0 then
    Exit;
  if (_SkinorItems[I].Control = _SkinorPush) or (Trim(Name) = '') or
     ((Bind = _SkinorBindType) and (_SkinorItems[I].Control <> _SkinorRadio)) then begin
    _SkinorLogElement(Helper, Wnd, Index, 'cannot stand for ''' + Name + ''': a task or ' +
      'component takes a check box or a radio button, a setup type a radio button');
    Exit;
  end;
  if (Bind = _SkinorBindType) and not _SkinorTypeExists(Name) then begin
    _SkinorLogElement(Helper, Wnd, Index, 'no setup type ''' + Name + ''' in [Types] ' +
      '(its Name, not its Description)');
    Exit;
  end;
  _SkinorItems[I].Bind := Bind;
  _SkinorItems[I].Name := Trim(Name);
  _SkinorItems[I].Pending := False;
  _SkinorHookLists;
  Result := True;
end;

{ A task's default is the state the script gave its layer (SetImgChecked) before binding it:
  the stand-ins of Radios (or Index alone, Radios empty) take it, radio buttons unchecked
  first so that a checked one stays. }
procedure _SkinorTakeDefaults(Wnd: HWND; Index: Integer; const Radios: array of Integer);
var
  I, J, Pass: Integer;
  Checked: Boolean;
begin
  _SkinorQuiet := _SkinorQuiet + 1;
  try
    for Pass := 0 to 1 do
      for J := -1 to GetArrayLength(Radios) - 1 do begin
        if J < 0 then
          I := _SkinorFind(Wnd, Index)
        else
          I := _SkinorFind(Wnd, Radios[J]);
        if (I >= 0) and (_SkinorItems[I].StandIn <> nil) and
           (_SkinorItems[I].Control <> _SkinorPush) then begin
          Checked := _SkinorGetImgChecked(Wnd, _SkinorItems[I].Index);
          if Checked = (Pass = 1) then
            _SkinorSetControlChecked(I, Checked);
        end;
      end;
  finally
    _SkinorQuiet := _SkinorQuiet - 1;
  end;
end;

{ Binds the radio buttons Radios, as one SkinorRadioGroup, each to the Names entry of the
  same place. False when the lists differ in length (the shorter counts) or one fails. }
function _SkinorBindGroup(const Helper: String; Wnd: HWND; const Radios: array of Integer;
  Bind: Integer; const Names: array of String): Boolean;
var
  I, N: Integer;
begin
  N := GetArrayLength(Radios);
  Result := N = GetArrayLength(Names);
  if not Result then begin
    if GetArrayLength(Names) < N then
      N := GetArrayLength(Names);
    Log(Format('Skinor: %s: window $%x: %d radio buttons for %d names: only the first %d ' +
      'are bound', [Helper, Wnd, GetArrayLength(Radios), GetArrayLength(Names), N]));
  end;
  SkinorRadioGroup(Wnd, Radios);
  if Bind = _SkinorBindTask then
    _SkinorTakeDefaults(Wnd, -2, Radios);
  for I := 0 to N - 1 do
    if not _SkinorBind(Helper, Wnd, Radios[I], Bind, Names[I]) then
      Result := False;
  _SkinorPredictTasks;
  _SkinorSyncBindings;
end;

{ Check box (or radio button) layer Index is [Tasks] entry Task: it shows whether Setup has
  the task selected, and a click, Space or its mnemonic selects or deselects it, as on the
  stock Select Tasks page (Ready memo, Check: WizardIsTaskSelected, /SAVEINF). Setup knows
  its tasks only once the wizard has passed the Select Components page; until then the skin
  shows the layer's state (set it as the entry's flags say) as /TASKS=, /MERGETASKS= and
  /LOADINF change it, and the user's choice goes to Setup then. False, with a line in
  Setup's log, when the layer cannot be bound. }
function SkinorBindTask(Wnd: HWND; Index: Integer; const Task: String): Boolean;
begin
  Result := _SkinorBind('SkinorBindTask', Wnd, Index, _SkinorBindTask, Task);
  if Result then
    _SkinorTakeDefaults(Wnd, Index, []);
  _SkinorPredictTasks;
  _SkinorSyncBindings;
end;

{ The radio buttons Radios (one SkinorRadioGroup) are the exclusive [Tasks] entries Tasks
  (Flags: exclusive), one each, in order. }
function SkinorBindTasks(Wnd: HWND; const Radios: array of Integer;
  const Tasks: array of String): Boolean;
begin
  Result := _SkinorBindGroup('SkinorBindTasks', Wnd, Radios, _SkinorBindTask, Tasks);
end;

{ Check box (or radio button) layer Index is [Components] entry Component, as on the stock
  Select Components page: from the start (/COMPONENTS=, /TYPE= and /LOADINF included), and
  a change of the setup type shows. }
function SkinorBindComponent(Wnd: HWND; Index: Integer; const Component: String): Boolean;
begin
  Result := _SkinorBind('SkinorBindComponent', Wnd, Index, _SkinorBindComponent, Component);
  _SkinorSyncBindings;
end;

{ The radio buttons Radios (one SkinorRadioGroup) are the exclusive [Components] entries
  Components, one each, in order. }
function SkinorBindComponents(Wnd: HWND; const Radios: array of Integer;
  const Components: array of String): Boolean;
begin
  Result := _SkinorBindGroup('SkinorBindComponents', Wnd, Radios, _SkinorBindComponent,
    Components);
end;

{ The radio buttons Radios (one SkinorRadioGroup) are the [Types] entries Types (their
  names), one each, in order: the checked one is Setup's setup type (none when Setup's is
  another), and a click chooses it as the stock list of types does, with its components. }
function SkinorBindTypes(Wnd: HWND; const Radios: array of Integer;
  const Types: array of String): Boolean;
begin
  Result := _SkinorBindGroup('SkinorBindTypes', Wnd, Radios, _SkinorBindType, Types);
end;

{ ---- custom forms ---- }

procedure _SkinorFadeForget(Form: TObject); forward;

procedure _SkinorFormDestroyed(Sender: TObject);
var
  I: Integer;
  Wnd: HWND;
begin
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if (_SkinorItems[I].Index = _SkinorWindowItem) and
       (TObject(_SkinorItems[I].Form) = Sender) then begin
      Wnd := _SkinorItems[I].Wnd;
      _SkinorDetachSkinor(Wnd);
      _SkinorForget(Wnd);
      _SkinorFadeForget(Sender);
      Exit;
    end;
end;

procedure _SkinorCenterForm(Form: TSetupForm); forward;

{ Skins a form of the script's own (CreateCustomForm) as a borderless, draggable window of
  design size Width x Height, centred on the wizard (on the screen while no wizard shows),
  with Background from [Files] ('' none: Color fills it); Esc closes it (ModalResult
  mrCancel, through a stock Cancel button, parked out of sight and out of the tab order
  until SkinorCloseButton makes it stand in for a layer); freeing the form detaches it.
  Takes the form's OnDestroy. Returns the window, 0 on failure. }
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
#if Ver >= 0x06000000
  { The host would grow the form by WizardSizePercent when it shows it (the modern style's
    default is 120 %), past its skin: it keeps its size, centred on the wizard. }
  Form.SizeAndCenterOnShow := False;
#endif
  Form.ClientWidth := SkinorX(Width);
  Form.ClientHeight := SkinorY(Height);
  Form.Position := poDesigned;
  _SkinorCenterForm(Form);
  Esc := TNewButton.Create(Form);
  Esc.Parent := Form;
  Esc.Cancel := True;
  Esc.ModalResult := mrCancel;
  Esc.SetBounds(0, -100, 10, 10);
  Esc.TabStop := False;
  Result := Form.Handle;
  if not _SkinorAttachSkinor(Result, True, Color) then begin
    Result := 0;
    Exit;
  end;
  if Background <> '' then
    _SkinorBackground('SkinorForm', Result, Background, Form.ClientWidth, Form.ClientHeight);
  I := _SkinorItemOf(Result, _SkinorWindowItem);
  _SkinorItems[I].Form := Form;
  _SkinorItems[I].Esc := Esc;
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

{ A stock wizard button that stands in for no layer goes out of sight and out of the tab
  order: Enter (Next is the default button), Esc (Cancel), the mnemonics and screen readers
  still reach it. }
procedure _SkinorPark(Button: TNewButton);
var
  I: Integer;
begin
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if TObject(_SkinorItems[I].StandIn) = TObject(Button) then
      Exit;
  Button.Top := -100;
  Button.TabStop := False;
end;

{ Size, pages on the card, stock buttons on their layers or parked: again whenever the host
  resized it. }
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
  _SkinorPark(WizardForm.BackButton);
  _SkinorPark(WizardForm.NextButton);
  _SkinorPark(WizardForm.CancelButton);
  _SkinorPlaceAll(_SkinorWizardWnd);
end;

{ A skinned wizard or uninstall form button follows its stock button: caption (without its
  mnemonic, which the stock button keeps), enabled, visible. }
procedure _SkinorMirror(Wnd: HWND; Layer: Integer; Button: TNewButton);
var
  I: Integer;
begin
  if Layer < 0 then
    Exit;
  I := _SkinorFind(Wnd, Layer);
  if (I >= 0) and (TObject(_SkinorItems[I].StandIn) = TObject(Button)) then begin
    SkinorSetText(Wnd, Layer, Button.Caption);
    _SkinorItems[I].Hidden := not Button.Visible;
    _SkinorItems[I].Disabled := not Button.Enabled;
  end else
    SkinorSetText(Wnd, Layer, SkinorNoPrefix(Button.Caption));
  _SkinorSetImgEnabled(Wnd, Layer, Button.Enabled);
  _SkinorSetImgVisible(Wnd, Layer, Button.Visible);
end;

{ Mirrors the stock buttons and the page's title on the skin, puts the stand-ins back on
  their layers and the tab order in reading order. Runs on every page change. }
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
  _SkinorMirror(_SkinorWizardWnd, _SkinorBackLayer, WizardForm.BackButton);
  _SkinorMirror(_SkinorWizardWnd, _SkinorNextLayer, WizardForm.NextButton);
  _SkinorMirror(_SkinorWizardWnd, _SkinorCancelLayer, WizardForm.CancelButton);
  _SkinorPlaceAll(_SkinorWizardWnd);
  _SkinorSortTabs(_SkinorWizardWnd);
  _SkinorApplyChanges(_SkinorWizardWnd);
end;

{ Skins the wizard in one call (from InitializeWizard): a borderless, draggable window of
  design size Width x Height with Background from [Files] (Color where it shows nothing),
  the wizard's pages (Welcome and Finished too) on a card at CardLeft, CardTop, CardWidth,
  CardHeight, the stock buttons parked until SkinorWizardButtons puts them on the skinned
  ones. Classic and modern style; a host that resizes the wizard later is undone. Returns
  the window. }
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
#if Ver >= 0x06000000
  { A resizable wizard (the modern style's default) may not shrink below its first size. }
  WizardForm.Constraints.MinWidth := 0;
  WizardForm.Constraints.MinHeight := 0;
#endif
  WizardForm.Position := poScreenCenter;
  WizardForm.MainPanel.Hide;
  WizardForm.Bevel1.Hide;
  WizardForm.Bevel.Hide;
  _SkinorLayOutWizard;
  _SkinorLayOutOuterPages;
  Result := WizardForm.Handle;
  if _SkinorAttachSkinor(Result, True, Color) then begin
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

{ The stock button stands in for its layer: it lies exactly on it (its region empty), a
  click on the layer clicks it, Tab reaches it where it shows. A layer nothing can stand in
  for (its picture is no PNG) presses the parked stock button through the click callback. }
procedure _SkinorWizardButton(Layer: Integer; Button: TNewButton; Action: Integer);
var
  I: Integer;
begin
  if Layer < 0 then
    Exit;
  I := _SkinorStandInItem('SkinorWizardButtons', _SkinorWizardWnd, Layer);
  if (I >= 0) and (_SkinorItems[I].StandIn = nil) then begin
    Button.TabStop := True;
    if _SkinorTake('SkinorWizardButtons', I, Button, False, True) then
      Exit;
  end;
  _SkinorSetAction('SkinorWizardButtons', _SkinorWizardWnd, Layer, Action);
end;

var
  _SkinorLicenseAccepted, _SkinorLicenseRefused: TNotifyEvent;
  _SkinorLicenseHooked: Boolean;

{ Accepting the licence (or not) enables Setup's Next without a page change: the skinned
  Next follows at once. }
procedure _SkinorLicenseClicked(Sender: TObject);
var
  Prev: TNotifyEvent;
begin
  if Sender = WizardForm.LicenseAcceptedRadio then
    Prev := _SkinorLicenseAccepted
  else
    Prev := _SkinorLicenseRefused;
  if Prev <> nil then
    Prev(Sender);
  if _SkinorWizardWnd <> 0 then begin
    _SkinorMirror(_SkinorWizardWnd, _SkinorNextLayer, WizardForm.NextButton);
    _SkinorApplyChanges(_SkinorWizardWnd);
  end;
end;

{ Layers (with a SkinorCaption) that stand for the stock Back, Next and Cancel (-1 none):
  the stock buttons stand in for them, so a click, Enter, Esc, Tab, Space and the mnemonics
  all press Setup's own buttons; caption, enabled and visible follow them on every page. }
procedure SkinorWizardButtons(Back, Next, Cancel: Integer);
begin
  _SkinorBackLayer := Back;
  _SkinorNextLayer := Next;
  _SkinorCancelLayer := Cancel;
  _SkinorWizardButton(Back, WizardForm.BackButton, _SkinorActBack);
  _SkinorWizardButton(Next, WizardForm.NextButton, _SkinorActNext);
  _SkinorWizardButton(Cancel, WizardForm.CancelButton, _SkinorActCancel);
  _SkinorSortTabs(_SkinorWizardWnd);
  if (Next >= 0) and not _SkinorLicenseHooked then begin
    _SkinorLicenseHooked := True;
    _SkinorLicenseAccepted := WizardForm.LicenseAcceptedRadio.OnClick;
    WizardForm.LicenseAcceptedRadio.OnClick := @_SkinorLicenseClicked;
    _SkinorLicenseRefused := WizardForm.LicenseNotAcceptedRadio.OnClick;
    WizardForm.LicenseNotAcceptedRadio.OnClick := @_SkinorLicenseClicked;
  end;
end;

{ ---- page changes ---- }

{ The first control of Parent that Tab reaches: visible, enabled, a tab stop, in tab order,
  its containers' controls in their place. nil: none. }
function _SkinorFirstTab(Parent: TWinControl): TWinControl;
var
  I, J, Best: Integer;
  C: TWinControl;
  Seen: array of Boolean;
begin
  Result := nil;
  if not Parent.Visible or not Parent.Enabled then
    Exit;
  SetArrayLength(Seen, Parent.ControlCount);
  for J := 0 to Parent.ControlCount - 1 do begin
    { The child with the lowest tab order not looked at yet. }
    Best := -1;
    for I := 0 to Parent.ControlCount - 1 do
      if not Seen[I] and (Parent.Controls[I] is TWinControl) then
        if Best < 0 then
          Best := I
        else if TWinControl(Parent.Controls[I]).TabOrder <
                TWinControl(Parent.Controls[Best]).TabOrder then
          Best := I;
    if Best < 0 then
      Exit;
    Seen[Best] := True;
    C := TWinControl(Parent.Controls[Best]);
    { Visible, not Showing: before the wizard first shows nothing is showing. }
    if C.TabStop and C.Visible and C.Enabled then begin
      Result := C;
      Exit;
    end;
    Result := _SkinorFirstTab(C);
    if Result <> nil then
      Exit;
  end;
end;

{ Setup gives a new page the focus at the first control in the form's tab order (its own
  choice for some pages: the Ready page's Install). Put in reading order, the skin's own
  choices and buttons may come first; when Setup's choice fell on one of them, the focus
  goes where the unskinned wizard puts it: the page's first control, else Next (Cancel on
  a page without it), so that Enter still goes on. }
procedure _SkinorFocusPage;
var
  I: Integer;
  C: TWinControl;
begin
  C := WizardForm.ActiveControl;
  if C = nil then begin
    { Before the wizard first shows: the VCL focuses the first control then. }
    if WizardForm.Visible then
      Exit;
  end else begin
    I := 0;
    while (I < GetArrayLength(_SkinorItems)) and
          ((TObject(_SkinorItems[I].StandIn) <> TObject(C)) or _SkinorItems[I].Follows) do
      I := I + 1;
    if I >= GetArrayLength(_SkinorItems) then
      Exit;
  end;
  C := _SkinorFirstTab(WizardForm.OuterNotebook);
  if C = nil then
    if WizardForm.NextButton.Visible and WizardForm.NextButton.Enabled and
       WizardForm.NextButton.TabStop then
      C := WizardForm.NextButton
    else if WizardForm.CancelButton.Visible and WizardForm.CancelButton.Enabled and
            WizardForm.CancelButton.TabStop then
      C := WizardForm.CancelButton;
  if C <> nil then
    try
      WizardForm.ActiveControl := C;
    except
      { A control the VCL cannot focus after all (a hidden container): the focus stays. }
    end;
end;

{ Brings the skin up to date with the wizard: the recipe's title and buttons, the stand-ins'
  places and tab order, and every binding with Setup's choices (a choice made on the skin
  before Setup knew its tasks goes to Setup). Inno Setup 6 runs it at every page change by
  itself, before the script's own CurPageChanged; in Inno Setup 5.6, call it first thing in
  CurPageChanged. Calling it more often does no harm. }
procedure _SkinorRoundPageChanged(CurPageID: Integer); forward;
procedure _SkinorProgressPageChanged(CurPageID: Integer); forward;
procedure SkinorCardPage; forward;

procedure SkinorSync;
var
  I, Pass: Integer;
  Checked: Boolean;
begin
  if (_SkinorWizardWnd <> 0) and not _SkinorAdopted then begin
    { The states the script gave the skin's own choices in InitializeWizard (SetImgChecked)
      go into their stock controls, which hold them from the first page on. }
    _SkinorAdopted := True;
    _SkinorQuiet := _SkinorQuiet + 1;
    try
      for Pass := 0 to 1 do
        for I := 0 to GetArrayLength(_SkinorItems) - 1 do
          if (_SkinorItems[I].Wnd = _SkinorWizardWnd) and _SkinorItems[I].Own and
             (_SkinorItems[I].Bind = _SkinorBindNone) and (_SkinorItems[I].StandIn <> nil) and
             (_SkinorItems[I].Control <> _SkinorPush) then begin
            Checked := _SkinorGetImgChecked(_SkinorWizardWnd, _SkinorItems[I].Index);
            if Checked = (Pass = 1) then
              _SkinorSetControlChecked(I, Checked);
          end;
    finally
      _SkinorQuiet := _SkinorQuiet - 1;
    end;
  end;
  _SkinorSyncWizard;
  _SkinorSyncBindings;
  if _SkinorWizardWnd <> 0 then begin
    _SkinorShowChecks(_SkinorWizardWnd);
    _SkinorFocusPage;
  end;
#if Ver < 0x06000000
  { What the include's own CurPageChanged handlers do in Inno Setup 6. }
  _SkinorRoundPageChanged(WizardForm.CurPageID);
  _SkinorProgressPageChanged(WizardForm.CurPageID);
  SkinorCardPage;
#endif
end;

#if Ver >= 0x06000000
<event('CurPageChanged')>
procedure _SkinorCurPageChanged(CurPageID: Integer);
begin
  SkinorSync;
end;
#endif

{ ---- rounded corners ---- }

type
  _SkinorRect = record
    Left, Top, Right, Bottom: Integer;
  end;

function _SkinorRoundRectRgn(Left, Top, Right, Bottom, EllipseWidth,
  EllipseHeight: Integer): Longword;
  external 'CreateRoundRectRgn@gdi32.dll stdcall';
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
    _SkinorSetWindowRgn(Wnd, 0, True);
    Exit;
  end;
  D := 2 * SkinorX(Radius);
  { The region's right and bottom edges are exclusive; the window owns the region. }
  _SkinorSetWindowRgn(Wnd, _SkinorRoundRectRgn(0, 0, R.Right - R.Left + 1, R.Bottom - R.Top + 1,
    D, D), True);
end;

#if Ver >= 0x06000000
<event('CurPageChanged')>
#endif
procedure _SkinorRoundPageChanged(CurPageID: Integer);
var
  R: _SkinorRect;
begin
  if (_SkinorRoundWnd <> 0) and (_SkinorWindowRect(_SkinorRoundWnd, R) <> 0) and
     ((R.Right - R.Left <> _SkinorRoundWidth) or (R.Bottom - R.Top <> _SkinorRoundHeight)) then
    SkinorRoundCorners(_SkinorRoundWnd, _SkinorRoundRadius);
end;

{ ---- the progress bar ---- }

#ifdef SkinorUninstaller
procedure _SkinorFollowUninstallBar; forward;
#endif

var
  _SkinorBarWnd: HWND;
  _SkinorBarTrack, _SkinorBarFill, _SkinorBarText: Integer;
  { The fill's rectangle when the work is done, in window pixels. }
  _SkinorBarLeft, _SkinorBarTop, _SkinorBarWidth, _SkinorBarHeight: Integer;
  _SkinorBarDone: Integer;

{ Whether the bar's page shows: the wizard's Installing page, or the uninstaller's form. }
function _SkinorBarPage: Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := True;
    Exit;
  end;
#endif
  Result := WizardForm.CurPageID = wpInstalling;
end;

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
      _SkinorSetImgBounds(_SkinorBarWnd, _SkinorBarFill, _SkinorBarLeft, _SkinorBarTop, W,
        _SkinorBarHeight, 0, 0, SkinorNoHit, smStretch, ikImage);
    _SkinorSetImgVisible(_SkinorBarWnd, _SkinorBarFill, (W > 0) and _SkinorBarPage);
  end;
  if _SkinorBarText >= 0 then
    SkinorSetText(_SkinorBarWnd, _SkinorBarText, Format('%d %%', [Percent]));
  _SkinorApplyChanges(_SkinorBarWnd);
end;

{ Shows or hides the bar (the include does it on each page change: the Installing page
  only). }
procedure SkinorProgressShown(Shown: Boolean);
begin
  if _SkinorBarWnd = 0 then
    Exit;
  if _SkinorBarTrack >= 0 then
    _SkinorSetImgVisible(_SkinorBarWnd, _SkinorBarTrack, Shown);
  _SkinorSetImgVisible(_SkinorBarWnd, _SkinorBarFill, Shown and (_SkinorBarDone > 0));
  if _SkinorBarText >= 0 then
    _SkinorSetImgVisible(_SkinorBarWnd, _SkinorBarText, Shown);
  _SkinorApplyChanges(_SkinorBarWnd);
end;

{ A skinned progress bar for the Installing page, which follows Setup's own: Track (a
  picture from the Files section) at design point (Left, Top) and Fill over it, stretched
  to the part done (give it
  a picture that stretches well across its width); Text, a layer of yours (a SkinorLabel;
  -1 none), shows 'n %'. All three show on the Installing page only. Setup's own bar stays
  where the page has it, for screen readers. Returns the fill's layer, -1 on failure. On
  the uninstaller's skinned form (Inno Setup 6) it follows the form's own bar. }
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
  SkinorProgressShown(_SkinorBarPage);
#ifdef SkinorUninstaller
  if IsUninstaller then
    _SkinorFollowUninstallBar;
#endif
end;

#if Ver >= 0x06000000
<event('CurPageChanged')>
#endif
procedure _SkinorProgressPageChanged(CurPageID: Integer);
begin
  SkinorProgressShown(CurPageID = wpInstalling);
end;

#if Ver >= 0x06000000
<event('CurInstallProgressChanged')>
#endif
procedure _SkinorProgressChanged(CurProgress, MaxProgress: Integer);
begin
  SkinorProgress(CurProgress, MaxProgress);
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
#ifdef SkinorUninstaller
  if IsUninstaller then
    Exit;
#endif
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
var
  Form: TSetupForm;
  Page: TColor;
begin
  Result := False;
  if _SkinorStepAside('SkinorCardTheme') then
    Exit;
  if not _SkinorCardSeen then begin
    { A host with styles of its own (or a script) gives the pages their colours: the card
      keeps to it rather than paint over half of it. }
#ifdef SkinorUninstaller
    { The uninstaller's form has the same page (after InitializeUninstallProgressForm). }
    if IsUninstaller then begin
      Form := UninstallProgressForm;
      Page := UninstallProgressForm.InnerPage.Color;
    end else
#endif
    begin
      Form := WizardForm;
      Page := WizardForm.InnerPage.Color;
    end;
    if (Form.Color >= 0) or (Page >= 0) then begin
      if not _SkinorCardStyled then
        Log(Format('Skinor: SkinorCardTheme: the wizard''s pages have colours of their own ' +
          '(%s, %s), not the system''s: the host or the script styles them, and the card ' +
          'keeps them', [_SkinorHex(Form.Color), _SkinorHex(Page)]));
      _SkinorCardStyled := True;
      Exit;
    end;
    _SkinorCardBaseSize := Form.Font.Size;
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
#ifdef SkinorUninstaller
  if IsUninstaller then
    _SkinorCardWalk(UninstallProgressForm, True)
  else
#endif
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

{ The page that shows now gets the card: controls made since, and what windows hold
  (Inno Setup 5.6: call SkinorCardPage from your CurPageChanged). }
procedure SkinorCardPage;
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

#if Ver >= 0x06000000
<event('CurPageChanged')>
procedure _SkinorCardPageChanged(CurPageID: Integer);
begin
  SkinorCardPage;
end;
#endif

{ ---- fading in and out ---- }

const
  _SkinorGwlExStyle = -20;
  _SkinorWsExLayered = $80000;
  _SkinorLwaAlpha = 2;
  { RDW_INVALIDATE, RDW_ERASE, RDW_ALLCHILDREN, RDW_UPDATENOW, RDW_FRAME }
  _SkinorRedrawAll = $1 or $4 or $80 or $100 or $400;
  _SkinorFadeTimer = $534B;
  _SkinorFadeLongest = 1000;

type
  _SkinorFadeItem = record
    { nil once the form is destroyed or the script ended }
    Form: TForm;
    Wnd: HWND;
    Ms: Integer;
    Start: Longword;
    Timer: Longword;
    { the handlers the form had }
    Shown, Hidden, Destroyed: TNotifyEvent;
  end;

var
  _SkinorFades: array of _SkinorFadeItem;
  _SkinorFadeTickAddr: Longword;

function _SkinorGetWindowLong(Wnd: HWND; Index: Integer): Longint;
  external 'GetWindowLongW@user32.dll stdcall';
function _SkinorSetWindowLong(Wnd: HWND; Index: Integer; Value: Longint): Longint;
  external 'SetWindowLongW@user32.dll stdcall';
function _SkinorSetLayeredAlpha(Wnd: HWND; Key: Longword; Alpha: Byte;
  Flags: Longword): Longword;
  external 'SetLayeredWindowAttributes@user32.dll stdcall';
function _SkinorRedrawWindow(Wnd: HWND; Rect, Region, Flags: Longword): Longword;
  external 'RedrawWindow@user32.dll stdcall';
function _SkinorIsWindowVisible(Wnd: HWND): Longword;
  external 'IsWindowVisible@user32.dll stdcall';
function _SkinorTickCount: Longword;
  external 'GetTickCount@kernel32.dll stdcall';
function _SkinorAnimationInfo(Action, Param: Longword; var Value: Longword;
  WinIni: Longword): Longword;
  external 'SystemParametersInfoW@user32.dll stdcall';

{ True unless the user turned Windows' client-area animations off
  (SPI_GETCLIENTAREAANIMATION; a Windows that does not know the setting animates). }
function SkinorAnimations: Boolean;
var
  On: Longword;
begin
  On := 1;
  Result := (_SkinorAnimationInfo($1042 { SPI_GETCLIENTAREAANIMATION }, 0, On, 0) = 0) or
    (On <> 0);
end;

function _SkinorFadeOf(Form: TObject): Integer;
begin
  if Form <> nil then
    for Result := 0 to GetArrayLength(_SkinorFades) - 1 do
      if TObject(_SkinorFades[Result].Form) = Form then
        Exit;
  Result := -1;
end;

procedure _SkinorFadeStopTimer(I: Integer);
begin
#if Ver >= 0x06000000
  if _SkinorFades[I].Timer <> 0 then
    _SkinorKillTimer(_SkinorFades[I].Wnd, _SkinorFades[I].Timer);
#endif
  _SkinorFades[I].Timer := 0;
end;

procedure _SkinorLayered(Wnd: HWND; Layered: Boolean);
var
  Style: Longint;
begin
  Style := _SkinorGetWindowLong(Wnd, _SkinorGwlExStyle) and not _SkinorWsExLayered;
  if Layered then
    Style := Style or _SkinorWsExLayered;
  _SkinorSetWindowLong(Wnd, _SkinorGwlExStyle, Style);
end;

{ The window's ordinary look back: not layered, painted again whole (a window that stops
  being layered has nothing on its screen surface). }
procedure _SkinorFadeEnd(I: Integer);
begin
  _SkinorFadeStopTimer(I);
  _SkinorLayered(_SkinorFades[I].Wnd, False);
  _SkinorRedrawWindow(_SkinorFades[I].Wnd, 0, 0, _SkinorRedrawAll);
end;

{ The part of the fade that has passed, 0..255. }
function _SkinorFadePart(I: Integer): Integer;
var
  Passed: Longword;
begin
  Passed := _SkinorTickCount - _SkinorFades[I].Start;
  if Passed >= _SkinorFades[I].Ms then
    Result := 255
  else
    Result := Passed * 255 div _SkinorFades[I].Ms;
end;

#if Ver >= 0x06000000
{ The fade-in's timer: the window grows opaque with the time that passed, whatever the
  timer's rate; at the end it is an ordinary window again. }
procedure _SkinorFadeTick(Wnd: HWND; Msg, Id, Time: Longword);
var
  I, Part: Integer;
begin
  for I := 0 to GetArrayLength(_SkinorFades) - 1 do
    if (_SkinorFades[I].Form <> nil) and (_SkinorFades[I].Wnd = Wnd) and
       (_SkinorFades[I].Timer = Id) then begin
      Part := _SkinorFadePart(I);
      if Part >= 255 then begin
        _SkinorFadeEnd(I);
        Log(Format('Skinor: SkinorFade: window %d faded in over %d ms', [Wnd,
          _SkinorFades[I].Ms]));
      end else
        _SkinorSetLayeredAlpha(Wnd, 0, Part, _SkinorLwaAlpha);
      Exit;
    end;
  { A timer the fades no longer know. }
  _SkinorKillTimer(Wnd, Id);
end;
#endif

{ Fades a window that shows out, there and then: painted whole first, since no WM_PAINT is
  dispatched while it fades. It stays transparent: it is closing. }
procedure _SkinorFadeOut(I: Integer);
var
  Wnd: HWND;
  Part: Integer;
begin
  _SkinorFadeStopTimer(I);
  Wnd := _SkinorFades[I].Form.Handle;
  _SkinorFades[I].Wnd := Wnd;
  if (_SkinorFades[I].Ms <= 0) or (_SkinorIsWindowVisible(Wnd) = 0) then
    Exit;
  _SkinorLayered(Wnd, True);
  _SkinorSetLayeredAlpha(Wnd, 0, 255, _SkinorLwaAlpha);
  _SkinorRedrawWindow(Wnd, 0, 0, _SkinorRedrawAll);
  _SkinorFades[I].Start := _SkinorTickCount;
  repeat
    Sleep(15);
    Part := _SkinorFadePart(I);
    _SkinorSetLayeredAlpha(Wnd, 0, 255 - Part, _SkinorLwaAlpha);
  until Part >= 255;
  Log(Format('Skinor: SkinorFade: window %d faded out over %d ms', [Wnd,
    _SkinorFades[I].Ms]));
end;

{ OnShow comes before the window shows: it shows transparent, and the timer takes it to
  opaque. Without a timer it shows at once. }
procedure _SkinorFadeShow(Sender: TObject);
var
  I: Integer;
  Wnd: HWND;
begin
  I := _SkinorFadeOf(Sender);
  if I < 0 then
    Exit;
  if _SkinorFades[I].Shown <> nil then
    _SkinorFades[I].Shown(Sender);
  if _SkinorFades[I].Ms <= 0 then
    Exit;
#if Ver >= 0x06000000
  _SkinorFadeStopTimer(I);
  Wnd := _SkinorFades[I].Form.Handle;
  _SkinorFades[I].Wnd := Wnd;
  _SkinorLayered(Wnd, True);
  _SkinorSetLayeredAlpha(Wnd, 0, 0, _SkinorLwaAlpha);
  _SkinorFades[I].Start := _SkinorTickCount;
  if _SkinorFadeTickAddr = 0 then
    _SkinorFadeTickAddr := CreateCallback(@_SkinorFadeTick);
  _SkinorFades[I].Timer := _SkinorSetTimer(Wnd, _SkinorFadeTimer, 15, _SkinorFadeTickAddr);
  if _SkinorFades[I].Timer = 0 then
    _SkinorFadeEnd(I);
#endif
end;

{ OnHide comes while the window still shows. }
procedure _SkinorFadeHide(Sender: TObject);
var
  I: Integer;
begin
  I := _SkinorFadeOf(Sender);
  if I < 0 then
    Exit;
  _SkinorFadeOut(I);
  if _SkinorFades[I].Hidden <> nil then
    _SkinorFades[I].Hidden(Sender);
end;

procedure _SkinorFadeForget(Form: TObject);
var
  I: Integer;
begin
  I := _SkinorFadeOf(Form);
  if I >= 0 then begin
    _SkinorFadeStopTimer(I);
    _SkinorFades[I].Form := nil;
  end;
end;

procedure _SkinorFadeDestroyed(Sender: TObject);
var
  I: Integer;
  Prev: TNotifyEvent;
begin
  I := _SkinorFadeOf(Sender);
  if I < 0 then
    Exit;
  Prev := _SkinorFades[I].Destroyed;
  _SkinorFadeForget(Sender);
  if Prev <> nil then
    Prev(Sender);
end;

{ Fades Form in each time it shows and out each time it hides (closing included), over
  Milliseconds (at most 1000; 0 stops fading), unless Windows' client-area animations are
  off or the skin steps aside for high contrast. Call it before the form shows: in
  InitializeWizard for WizardForm, before ShowModal for a form of the script's own (after
  SkinorForm). Takes the form's OnShow, OnHide and OnDestroy and calls the ones it had;
  gives them back when the script ends (SkinorEnd), fading out a wizard that still shows
  then (Cancel). The fade in needs a timer callback: Inno Setup 5.6 (no CreateCallback)
  fades out only. True when the form fades. }
function SkinorFade(Form: TForm; Milliseconds: Integer): Boolean;
var
  I: Integer;
begin
  Result := False;
  I := _SkinorFadeOf(Form);
  if (Form = nil) or (Milliseconds <= 0) or _SkinorStepAside('SkinorFade') then begin
    if I >= 0 then
      _SkinorFades[I].Ms := 0;
    Exit;
  end;
  if not SkinorAnimations then begin
    Log('Skinor: SkinorFade: Windows'' client-area animations are off: no fade');
    Exit;
  end;
  if Milliseconds > _SkinorFadeLongest then
    Milliseconds := _SkinorFadeLongest;
  Result := True;
  if I >= 0 then begin
    { Asked again: the handlers are the fade's already. }
    _SkinorFades[I].Ms := Milliseconds;
    Exit;
  end;
  I := GetArrayLength(_SkinorFades);
  SetArrayLength(_SkinorFades, I + 1);
  _SkinorFades[I].Form := Form;
  _SkinorFades[I].Ms := Milliseconds;
  _SkinorFades[I].Shown := Form.OnShow;
  _SkinorFades[I].Hidden := Form.OnHide;
  _SkinorFades[I].Destroyed := Form.OnDestroy;
  Form.OnShow := @_SkinorFadeShow;
  Form.OnHide := @_SkinorFadeHide;
  Form.OnDestroy := @_SkinorFadeDestroyed;
end;

{ At the end of the script: a form that still shows fades out (Setup hides its wizard
  only after DeinitializeSetup when it is cancelled), and every form gets its own
  handlers back, since none of the script's may run once it has ended. }
procedure _SkinorFadeFinish;
var
  I: Integer;
begin
  for I := 0 to GetArrayLength(_SkinorFades) - 1 do
    if _SkinorFades[I].Form <> nil then begin
      _SkinorFadeOut(I);
      _SkinorFades[I].Form.OnShow := _SkinorFades[I].Shown;
      _SkinorFades[I].Form.OnHide := _SkinorFades[I].Hidden;
      _SkinorFades[I].Form.OnDestroy := _SkinorFades[I].Destroyed;
      _SkinorFades[I].Form := nil;
    end;
end;

{ ---- message boxes in the skin ---------------------------------------------------------
  SkinorMsgBox asks the script's own questions on a SkinorForm in the look SkinorMsgBoxLook
  declares: the text measured and wrapped, a disc in the accent colour for the type, the
  answers skinned buttons with Setup's stock buttons standing in for them (Tab, Enter, Esc,
  Space and the mnemonics reach them; the focused one shows the focus frame). Without a
  look, in silent runs and in high-contrast mode Setup's own box asks. Once a look is
  declared, the skinned wizard's exit question is asked in it too (SkinorConfirmExit). }

var
  { The skinned wizard asks its exit question in the look (SkinorConfirmExit): True once
    SkinorMsgBoxLook declared one; False keeps Setup's own question. }
  SkinorExitQuestion: Boolean;
  { The look SkinorMsgBoxLook declared; clNone colours follow the card. }
  _SkinorBoxLook: Boolean;
  _SkinorBoxButton, _SkinorBoxBackground: String;
  _SkinorBoxColors: TCaptionColors;
  _SkinorBoxSurface, _SkinorBoxText, _SkinorBoxAccent: TColor;
  { The box that shows now (nil: none), its answers' stand-ins and the answer Esc and
    closing give (0: none, the box waits for an answer). }
  _SkinorBoxForm: TSetupForm;
  _SkinorBoxAnswers: array of TNewButton;
  _SkinorBoxEsc: Integer;
  { The answer whose button was pressed (0: none yet). }
  _SkinorBoxChosen: Integer;

function _SkinorFindWindowEx(Parent, After: HWND; ClassName: String; Title: Longword): HWND;
  external 'FindWindowExW@user32.dll stdcall';
function _SkinorGetSystemMetrics(Index: Integer): Integer;
  external 'GetSystemMetrics@user32.dll stdcall';

{ This Setup's wizard window while it shows, else 0. WizardForm cannot be read before the
  wizard exists, nor in the uninstaller (see _SkinorIsWizard): the top-level windows of its
  class are looked through instead, another Setup's among them. }
function _SkinorShownWizard: HWND;
var
  W: HWND;
  N: Integer;
begin
  Result := 0;
  W := 0;
  for N := 1 to 64 do begin
    W := _SkinorFindWindowEx(0, W, 'TWizardForm', 0);
    if W = 0 then
      Exit;
    if _SkinorIsWizard(W) and (_SkinorIsWindowVisible(W) <> 0) then begin
      Result := W;
      Exit;
    end;
  end;
end;

{ Centres Form on the wizard while it shows, else on the screen. }
procedure _SkinorCenterForm(Form: TSetupForm);
var
  Wizard: HWND;
  R: _SkinorRect;
begin
  Wizard := _SkinorShownWizard;
  if (Wizard = 0) or (_SkinorWindowRect(Wizard, R) = 0) then begin
    R.Left := 0;
    R.Top := 0;
    R.Right := _SkinorGetSystemMetrics(0 { SM_CXSCREEN });
    R.Bottom := _SkinorGetSystemMetrics(1 { SM_CYSCREEN });
  end;
  Form.Left := (R.Left + R.Right - Form.Width) div 2;
  Form.Top := (R.Top + R.Bottom - Form.Height) div 2;
end;

{ Declares the look of the skinned message boxes: Button, a strip of 4 frames from [Files]
  for every answer, with its caption in ButtonColors (10 points bold); the box's Surface,
  its Text (title and message) and the Accent of the type's disc; Background, a picture
  from [Files] stretched over the box ('' none: Surface fills it). A colour clNone takes the
  card's (SkinorCardTheme) when there is one, else white, near-black and blue. Text that does
  not read on Surface is drawn darker or lighter, with one line in Setup's log. From then on
  SkinorMsgBox skins its questions and the skinned wizard asks its exit question in the
  look. False, with one line in Setup's log, when Button is no PNG in [Files]: the boxes
  stay Setup's. }
function SkinorMsgBoxLook(const Button: String; var ButtonColors: TCaptionColors;
  Surface, Text, Accent: TColor; const Background: String): Boolean;
var
  W, H: Integer;
begin
  Result := SkinorDesignSize(Button, ikButton, W, H) and (W > 0) and (H > 0);
  if not Result then begin
    _SkinorLogPicture('SkinorMsgBoxLook', Button, 'no PNG in [Files] (Flags: dontcopy): ' +
      'the message boxes stay Setup''s');
    Exit;
  end;
  _SkinorBoxLook := True;
  SkinorExitQuestion := True;
  _SkinorBoxButton := Button;
  _SkinorBoxColors := ButtonColors;
  _SkinorBoxSurface := Surface;
  _SkinorBoxText := Text;
  _SkinorBoxAccent := Accent;
  _SkinorBoxBackground := Background;
end;

{ A colour of the look: its own, else the card's, else the default. }
function _SkinorBoxColor(Own, Card, Default: TColor): TColor;
begin
  Result := Own;
  if Result = clNone then
    if _SkinorCardOn then
      Result := Card
    else
      Result := Default;
end;

#ifdef SkinorUninstaller
var
  { Whether this uninstaller asks in the skin (0: not known yet, 1: yes, 2: no). }
  _SkinorAskState: Integer;

{ True in an uninstaller run as "unins000.exe" {#SkinorUninstallParams} (the uninstall
  command SkinorUninstallCommand wrote): /SILENT keeps Setup's own confirmation and final
  message away, and the include asks both in the skin instead (SkinorUninstallStep). The
  marker without /SILENT, or with /VERYSILENT, changes nothing: Setup asks its own way, or
  nobody is asked. }
function SkinorUninstallAsks: Boolean;
var
  I: Integer;
  Marked, VerySilent: Boolean;
begin
  if _SkinorAskState = 0 then begin
    _SkinorAskState := 2;
    Marked := False;
    VerySilent := False;
    if IsUninstaller then
      for I := 1 to ParamCount do
        if CompareText(ParamStr(I), '{#SkinorUninstallMarker}') = 0 then
          Marked := True
        else if CompareText(ParamStr(I), '/VERYSILENT') = 0 then
          VerySilent := True;
    if Marked and UninstallSilent and not VerySilent then
      _SkinorAskState := 1;
  end;
  Result := _SkinorAskState = 1;
end;
#endif

{ True when a box would show nothing to the user: a silent installation or uninstallation,
  where Setup's own boxes answer by themselves with /SUPPRESSMSGBOXES. The uninstaller run
  with the include's marker is silent only for Setup: its user sees it and is asked. }
function _SkinorBoxQuiet: Boolean;
begin
  if IsUninstaller then begin
    Result := UninstallSilent;
#ifdef SkinorUninstaller
    if Result then
      Result := not SkinorUninstallAsks;
#endif
  end else
    Result := WizardSilent;
end;

{ The answers of Buttons (MB_OK ... MB_RETRYCANCEL) in the order Windows shows them, and
  the one Esc and closing the box give: Cancel, or OK when it is the only one (Windows' own
  rule: a box without either has no way out but an answer). False for other Buttons. }
function _SkinorBoxAnswersOf(Buttons: Integer; var Ids: array of Integer;
  var Esc: Integer): Boolean;
begin
  Result := True;
  case Buttons and $F of
    MB_OK: begin
        SetArrayLength(Ids, 1);
        Ids[0] := IDOK;
      end;
    MB_OKCANCEL: begin
        SetArrayLength(Ids, 2);
        Ids[0] := IDOK;
        Ids[1] := IDCANCEL;
      end;
    MB_ABORTRETRYIGNORE: begin
        SetArrayLength(Ids, 3);
        Ids[0] := IDABORT;
        Ids[1] := IDRETRY;
        Ids[2] := IDIGNORE;
      end;
    MB_YESNOCANCEL: begin
        SetArrayLength(Ids, 3);
        Ids[0] := IDYES;
        Ids[1] := IDNO;
        Ids[2] := IDCANCEL;
      end;
    MB_YESNO: begin
        SetArrayLength(Ids, 2);
        Ids[0] := IDYES;
        Ids[1] := IDNO;
      end;
    MB_RETRYCANCEL: begin
        SetArrayLength(Ids, 2);
        Ids[0] := IDRETRY;
        Ids[1] := IDCANCEL;
      end;
  else
    Result := False;
  end;
  Esc := 0;
  if Result then
    if Ids[GetArrayLength(Ids) - 1] = IDCANCEL then
      Esc := IDCANCEL
    else if Ids[0] = IDOK then
      Esc := IDOK;
end;

{ The caption of answer Id with its mnemonic: Setup's own message in the wizard's language;
  Setup has none for Abort, Retry and Ignore, which take Windows' English words. }
function _SkinorBoxCaption(Id: Integer): String;
begin
  case Id of
    IDOK: Result := SetupMessage(msgButtonOK);
    IDCANCEL: Result := SetupMessage(msgButtonCancel);
    IDYES: Result := SetupMessage(msgButtonYes);
    IDNO: Result := SetupMessage(msgButtonNo);
    IDABORT: Result := '&Abort';
    IDRETRY: Result := '&Retry';
    IDIGNORE: Result := '&Ignore';
  else
    Result := '';
  end;
end;

{ The letter of Caption's mnemonic in upper case, '' when it has none. }
function _SkinorMnemonic(const Caption: String): String;
var
  I: Integer;
begin
  Result := '';
  I := 1;
  while I < Length(Caption) do begin
    if Caption[I] = '&' then begin
      if Caption[I + 1] <> '&' then begin
        Result := Uppercase(Caption[I + 1]);
        Exit;
      end;
      I := I + 1;
    end;
    I := I + 1;
  end;
end;

{ A mnemonic's letter alone answers, as in Windows' own boxes: their buttons do not take
  letters, so the dialog manager gives a letter to the button it names. The VCL only does
  so with Alt. BM_CLICK presses the button as a click does. }
procedure _SkinorBoxKeyPress(Sender: TObject; var Key: Char);
var
  I: Integer;
begin
  if (_SkinorBoxForm = nil) or (Key <= ' ') then
    Exit;
  for I := 0 to GetArrayLength(_SkinorBoxAnswers) - 1 do
    if _SkinorMnemonic(_SkinorBoxAnswers[I].Caption) = Uppercase(Key) then begin
      Key := #0;
      SendMessage(_SkinorBoxAnswers[I].Handle, $00F5 { BM_CLICK }, 0, 0);
      Exit;
    end;
end;

{ The OnClick of every answer: its button closes the box (its ModalResult). }
procedure _SkinorBoxClicked(Sender: TObject);
begin
  _SkinorBoxChosen := TNewButton(Sender).ModalResult;
end;

{ Closing the form without an answer (Alt+F4, WM_CLOSE) gives mrCancel: the answer Esc
  gives, or nothing at all in a box that waits for an answer. }
procedure _SkinorBoxCloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  if (_SkinorBoxChosen = 0) and (_SkinorBoxEsc = 0) then
    CanClose := False;
end;

{ The size in pixels of Text in SkinorFace at Size points (at 96 dpi, as the helpers'
  captions take it), measured by GDI as a static text shows it: each line on one line, or
  wrapped at MaxWidth when one is longer. }
procedure _SkinorMeasure(Form: TSetupForm; const Text: String; Size: Single; Bold: Boolean;
  MaxWidth: Integer; var Width, Height: Integer);
var
  L: TNewStaticText;
begin
  L := TNewStaticText.Create(Form);
  try
    L.Visible := False;
    L.Parent := Form;
    L.ShowAccelChar := False;
    L.Font.Name := SkinorFace;
    { The pixels of the DLL's captions: SkinorPt(Size) points at the screen's dpi. }
    L.Font.Height := -Round(Size * SkinorScale * 96 / 72);
    if Bold then
      L.Font.Style := [fsBold];
    L.WordWrap := False;
    L.AutoSize := True;
    L.Caption := Text;
    Width := L.Width;
    Height := L.Height;
    if Width > MaxWidth then begin
      L.AutoSize := False;
      L.WordWrap := True;
      L.Width := MaxWidth;
      L.AdjustHeight;
      Width := MaxWidth;
      Height := L.Height;
    end;
  finally
    L.Free;
  end;
end;

{ A box without a background picture has an edge of its own, a pixel wide, in Color: on a
  surface like the one beneath it, the box would have none. Four bare panels draw it, on
  top of the skin (stock windows paint themselves over it). }
procedure _SkinorBoxEdge(Form: TSetupForm; Color: TColor);
var
  I, W, H: Integer;
  Edge: TPanel;
begin
  W := Form.ClientWidth;
  H := Form.ClientHeight;
  for I := 0 to 3 do begin
    Edge := TPanel.Create(Form);
    Edge.Parent := Form;
    Edge.BevelOuter := bvNone;
    Edge.BevelInner := bvNone;
    Edge.Caption := '';
    Edge.TabStop := False;
#if Ver >= 0x06000000
    { With visual styles a panel would show its parent's background, not its Color. }
    Edge.ParentBackground := False;
#endif
    Edge.Color := Color;
    case I of
      0: Edge.SetBounds(0, 0, W, 1);
      1: Edge.SetBounds(0, H - 1, W, 1);
      2: Edge.SetBounds(0, 0, 1, H);
    else
      Edge.SetBounds(W - 1, 0, 1, H);
    end;
  end;
end;

{ Pixels to design pixels, rounded up. }
function _SkinorDesign(V: Integer): Integer;
begin
  Result := (V * 1000 + ScaleX(1000) - 1) div ScaleX(1000);
end;

{ The name of answer Id in Setup's log. }
function _SkinorBoxAnswerName(Id: Integer): String;
begin
  case Id of
    IDOK: Result := 'OK';
    IDCANCEL: Result := 'Cancel';
    IDYES: Result := 'Yes';
    IDNO: Result := 'No';
    IDABORT: Result := 'Abort';
    IDRETRY: Result := 'Retry';
    IDIGNORE: Result := 'Ignore';
  else
    Result := IntToStr(Id);
  end;
end;

const
  { The box's layout in design pixels. }
  _SkinorBoxPad = 20;       { around everything }
  _SkinorBoxDisc = 32;      { the type's disc }
  _SkinorBoxGap = 14;       { between the disc and the text }
  _SkinorBoxColumn = 400;   { the widest the text goes before it wraps }
  _SkinorBoxSpacing = 8;    { between the answers }

{ Builds the skinned box on Form and shows it; -1 when it cannot be skinned (Form is then
  left for the caller to free). }
function _SkinorBoxShow(Form: TSetupForm; const Title, Text: String; Typ: TMsgBoxType;
  var Ids: array of Integer; Esc, First: Integer): Integer;
var
  Wnd: HWND;
  Surface, Fore, Accent: TColor;
  Shown, Sign, Names: String;
  P, D, S, TitleW, TitleH, TextW, TextH, BW, BH, W, H, Top, Row, Left, I, Layer,
    Most: Integer;
  Colors: TCaptionColors;
  B: TNewButton;
  F: Integer;
begin
  Result := -1;
  P := _SkinorBoxPad;
  D := _SkinorBoxDisc;
  S := _SkinorBoxSpacing;
  Surface := _SkinorBoxColor(_SkinorBoxSurface, _SkinorCard.Surface, clWhite);
  Fore := _SkinorReadableFor('SkinorMsgBox', 'text', _SkinorBoxColor(_SkinorBoxText,
    _SkinorCard.Text, $2B2420), Surface);
  Accent := _SkinorBoxColor(_SkinorBoxAccent, _SkinorCard.Accent, $D77800);
  if not SkinorDesignSize(_SkinorBoxButton, ikButton, BW, BH) then
    Exit;

  { Windows breaks lines at CR LF or a lone CR or LF; the DLL's captions at LF. }
  Shown := Text;
  StringChangeEx(Shown, #13#10, #10, True);
  StringChangeEx(Shown, #13, #10, True);
  _SkinorMeasure(Form, Title, 11, True, SkinorX(_SkinorBoxColumn), TitleW, TitleH);
  StringChangeEx(Shown, #10, #13#10, True);
  _SkinorMeasure(Form, Shown, 9.5, False, SkinorX(_SkinorBoxColumn), TextW, TextH);
  StringChangeEx(Shown, #13#10, #10, True);
  { An empty line holds a space: the caption would drop it. }
  while Pos(#10#10, Shown) > 0 do
    StringChangeEx(Shown, #10#10, #10 + ' ' + #10, True);
  if Copy(Shown, 1, 1) = #10 then
    Shown := ' ' + Shown;
  { GDI+ sets text a little wider and taller than GDI measures it: room for that, and the
    box no taller than the screen (the text is cut there). }
  TextW := _SkinorDesign(TextW);
  TextW := TextW + TextW div 12 + 6;
  TextH := _SkinorDesign(TextH);
  TextH := TextH + TextH div 8 + 4;
  TitleW := _SkinorDesign(TitleW) + 8;
  if TitleW > TextW then
    TextW := TitleW;
  Most := _SkinorDesign(_SkinorGetSystemMetrics(1 { SM_CYSCREEN })) * 3 div 4;
  if TextH > Most then
    TextH := Most;

  { The disc at the top left, the title beside it, the text under the title, the answers
    in a row under both. }
  Top := P + 28;
  Row := Top + TextH;
  if Row < P + D then
    Row := P + D;
  Row := Row + P;
  W := P + D + _SkinorBoxGap + TextW + P;
  I := 2 * P + GetArrayLength(Ids) * (BW + S) - S;
  if W < I then
    W := I;
  if W < 300 then
    W := 300;
  H := Row + BH + P;

  Form.Caption := Title;
  Wnd := SkinorForm(Form, W, H, Surface, _SkinorBoxBackground);
  if Wnd = 0 then
    Exit;
  if _SkinorBoxBackground = '' then
    _SkinorBoxEdge(Form, SkinorMix(Surface, Fore, 35));
  F := _SkinorFind(Wnd, _SkinorWindowItem);
  { The form's own Esc button gives mrCancel: the answers decide what Esc does. }
  _SkinorItems[F].Esc.Cancel := False;

  case Typ of
    mbConfirmation: Sign := '?';
    mbError: Sign := '!';
    mbCriticalError: Sign := #$D7;
  else
    Sign := 'i';
  end;
  SkinorFillColors(Colors, Accent, 255);
  if _SkinorFaceHas(SkinorFace, #$25CF) then begin
    { The glyph fills some 0.6 of its em, and a caption shrinks a line to its height:
      the disc's label is twice its size around it. }
    SkinorLabel(Wnd, #$25CF, P - D div 2, P - D div 2, 2 * D, 2 * D, saCenter, 36, 0, Colors);
    SkinorFillColors(Colors, SkinorReadable(Surface, Accent), 255);
    SkinorLabel(Wnd, Sign, P, P, D, D, saCenter, 14, fsBoldBit, Colors);
  end else
    SkinorLabel(Wnd, Sign, P, P - 4, D, D + 8, saCenter, 22, fsBoldBit, Colors);
  SkinorFillColors(Colors, Fore, 255);
  Left := P + D + _SkinorBoxGap;
  SkinorLabel(Wnd, Title, Left, P, W - Left - P, 24, saNear, 11, fsBoldBit, Colors);
  SkinorLabel(Wnd, Shown, Left, Top, W - Left - P, TextH, saNear, 9.5, SkinorWrapBit, Colors);

  { The answers along the bottom, right-aligned; Tab goes through them in reading order. }
  SetArrayLength(_SkinorBoxAnswers, GetArrayLength(Ids));
  Left := W - P - GetArrayLength(Ids) * (BW + S) + S;
  Names := '';
  for I := 0 to GetArrayLength(Ids) - 1 do begin
    Layer := SkinorButton(Wnd, _SkinorBoxButton, Left + I * (BW + S), Row,
      _SkinorBoxCaption(Ids[I]), _SkinorBoxColors);
    B := TNewButton.Create(Form);
    B.Parent := Form;
    B.Caption := _SkinorBoxCaption(Ids[I]);
    B.ModalResult := Ids[I];
    B.Cancel := Ids[I] = Esc;
    B.Default := I = First;
    B.OnClick := @_SkinorBoxClicked;
    if not SkinorStandIn(Wnd, Layer, B) then begin
      SetArrayLength(_SkinorBoxAnswers, 0);
      Exit;
    end;
    _SkinorBoxAnswers[I] := B;
    if Names <> '' then
      Names := Names + '/';
    Names := Names + _SkinorBoxAnswerName(Ids[I]);
  end;
  Form.ActiveControl := _SkinorBoxAnswers[First];
  Form.KeyPreview := True;
  Form.OnKeyPress := @_SkinorBoxKeyPress;
  Form.OnCloseQuery := @_SkinorBoxCloseQuery;
  _SkinorApplyChanges(Wnd);

  _SkinorBoxForm := Form;
  _SkinorBoxEsc := Esc;
  _SkinorBoxChosen := 0;
  Log('Skinned message box (' + Names + '):' + #13#10 + Text);
  try
    Result := Form.ShowModal;
  finally
    _SkinorBoxForm := nil;
    SetArrayLength(_SkinorBoxAnswers, 0);
  end;
  { Closing gives mrCancel, the answer Esc gives; the modal loop ends without an answer
    only when the application quits. }
  I := GetArrayLength(Ids) - 1;
  while (I >= 0) and (Ids[I] <> Result) do
    I := I - 1;
  if I < 0 then
    if Esc <> 0 then
      Result := Esc
    else
      Result := Ids[First];
  Log('User chose ' + _SkinorBoxAnswerName(Result) + '.');
end;

{ SkinorMsgBox with Title above the text (Setup's own box shows Setup's title instead). }
function SkinorMsgBoxEx(const Title, Text: String; Typ: TMsgBoxType;
  Buttons, Default: Integer): Integer;
var
  Ids: array of Integer;
  Esc, First: Integer;
  Form: TSetupForm;
begin
  Result := -1;
  if _SkinorBoxLook and not _SkinorBoxQuiet and (_SkinorBoxForm = nil) and
     _SkinorBoxAnswersOf(Buttons, Ids, Esc) and not _SkinorStepAside('SkinorMsgBox') then begin
    First := (Buttons and $F00) div $100;
    if First >= GetArrayLength(Ids) then
      First := 0;
    Form := CreateCustomForm;
    try
      Result := _SkinorBoxShow(Form, Title, Text, Typ, Ids, Esc, First);
    finally
      Form.Free;
    end;
  end;
  if Result < 0 then
    Result := SuppressibleMsgBox(Text, Typ, Buttons, Default);
end;

{ SuppressibleMsgBox in the skin: the same arguments and answers (IDOK, IDCANCEL, IDYES,
  IDNO, IDABORT, IDRETRY, IDIGNORE for MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL,
  MB_RETRYCANCEL, MB_ABORTRETRYIGNORE; MB_DEFBUTTON2 or 3 chooses the default button), on a
  box centred on the wizard (on the screen while no wizard shows) in the look of
  SkinorMsgBoxLook, with Setup's title. Enter presses the focused answer (the default one
  first), Esc and closing give Cancel, or OK in a box of OK alone; a box of Yes and No or of
  Abort, Retry and Ignore waits for an answer, as Windows' own does. Tab and the arrows go
  from answer to answer; a mnemonic's letter answers, with Alt or without. Writes the
  question and the answer to Setup's log. Setup's own box asks instead (SuppressibleMsgBox:
  Default is the answer with /SUPPRESSMSGBOXES) in silent runs, in high-contrast mode,
  without a look, for other Buttons and while another skinned box shows. }
function SkinorMsgBox(const Text: String; Typ: TMsgBoxType;
  Buttons, Default: Integer): Integer;
begin
  Result := SkinorMsgBoxEx(SetupMessage(msgSetupAppTitle), Text, Typ, Buttons, Default);
end;

{ Setup's exit question in the skin (its title and text, msgExitSetupTitle and
  msgExitSetupMessage; Yes or No, No the default as in Setup's own), when the wizard is
  skinned (SkinorWizard) and SkinorMsgBoxLook declared a look: Cancel follows the answer
  and Confirm becomes False, so that Setup asks no more. Changes nothing when Cancel or
  Confirm is False already, with SkinorExitQuestion False, in silent runs and in
  high-contrast mode: Setup asks its own way. The Cancel button, Esc and the close cross
  (the wizard's SkinorCloseButton) all reach it. Inno Setup 6 runs it by itself, before the
  script's own CancelButtonClick, which sees the answer in Cancel and may still change it;
  in Inno Setup 5.6 call it first thing in CancelButtonClick. }
procedure SkinorConfirmExit(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  if not Cancel or not Confirm or not _SkinorBoxLook or not SkinorExitQuestion or
     (_SkinorWizardWnd = 0) or _SkinorEnded or _SkinorBoxQuiet or SkinorHighContrast then
    Exit;
  Confirm := False;
  Cancel := SkinorMsgBoxEx(SetupMessage(msgExitSetupTitle), SetupMessage(msgExitSetupMessage),
    mbConfirmation, MB_YESNO or MB_DEFBUTTON2, IDNO) = IDYES;
end;

#if Ver >= 0x06000000
<event('CancelButtonClick')>
procedure _SkinorCancelButtonClick(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  SkinorConfirmExit(CurPageID, Cancel, Confirm);
end;
#endif

{ ---- the uninstaller ---------------------------------------------------------------------
  With #define SkinorUninstaller before the include, the uninstaller has the toolkit too: the
  helpers reach the Skinor.dll installed into the application folder, and the pictures the
  script installed into SkinorUninstallerFolder. Uninstall runs InitializeUninstall, asks its
  own confirmation, then InitializeUninstallProgressForm (where SkinorUninstallForm skins the
  form), uninstalls, frees the form, runs usPostUninstall (SkinorUninstallStep ends the skin,
  unloads the DLL and deletes it), shows its own "removed" message, then usDone and
  DeinitializeUninstall. The form does not exist before InitializeUninstallProgressForm nor
  after usUninstall: reading UninstallProgressForm then stops the script with a runtime error
  that no try catches. }
#ifdef SkinorUninstaller

function SkinorEnd: Boolean; forward;

var
  _SkinorUninstallWnd: HWND;
  _SkinorUninstallCancel: Integer;
  _SkinorUninstallDone: Boolean;

{ The page's title and description and the stock Cancel on the skin. }
procedure _SkinorSyncUninstall;
var
  Title: String;
begin
  if _SkinorUninstallWnd = 0 then
    Exit;
  Title := UninstallProgressForm.PageNameLabel.Caption;
  StringChangeEx(Title, #13#10, ' ', True);
  SkinorSetText(_SkinorUninstallWnd, _SkinorTitleLayer, Trim(Title));
  SkinorSetText(_SkinorUninstallWnd, _SkinorDescLayer,
    UninstallProgressForm.PageDescriptionLabel.Caption);
  _SkinorMirror(_SkinorUninstallWnd, _SkinorUninstallCancel, UninstallProgressForm.CancelButton);
  _SkinorPlaceAll(_SkinorUninstallWnd);
  _SkinorSortTabs(_SkinorUninstallWnd);
  _SkinorApplyChanges(_SkinorUninstallWnd);
end;

{ Skins the uninstaller's progress form in one call (from InitializeUninstallProgressForm),
  as SkinorWizard skins the wizard: a borderless, draggable window of design size Width x
  Height with Background (a picture in SkinorUninstallerFolder; Color where it shows
  nothing), the form's page with its status and progress bar on a card at CardLeft,
  CardTop, CardWidth, CardHeight, the stock Cancel parked until SkinorUninstallButtons puts
  it on a skinned one. SkinorWizardTitle names the layers of the page's title and
  description. Returns the window; 0, and the stock form, in high-contrast mode, outside
  the uninstaller, and when the DLL is missing from the application folder or does not load
  (one line in the uninstaller's log says why). }
function SkinorUninstallForm(Width, Height: Integer; Color: TColor; const Background: String;
  CardLeft, CardTop, CardWidth, CardHeight: Integer): HWND;
var
  F: TUninstallProgressForm;
  I, Pad: Integer;
begin
  Result := 0;
  if not IsUninstaller then begin
    Log('Skinor: SkinorUninstallForm: call it in the uninstaller, from ' +
      'InitializeUninstallProgressForm');
    Exit;
  end;
  if _SkinorStepAside('SkinorUninstallForm') or not _SkinorUninstallerDll then
    Exit;
  F := UninstallProgressForm;
  F.BorderStyle := bsNone;
#if Ver >= 0x06000000
  { The host would grow the form by WizardSizePercent when it shows it, past its skin. }
  F.SizeAndCenterOnShow := False;
#endif
  F.ClientWidth := SkinorX(Width);
  F.ClientHeight := SkinorY(Height);
  F.Position := poScreenCenter;
  F.MainPanel.Hide;
  F.Bevel1.Hide;
  F.Bevel.Hide;
  F.BeveledLabel.Hide;
  F.OuterNotebook.SetBounds(SkinorX(CardLeft), SkinorY(CardTop), SkinorX(CardWidth),
    SkinorY(CardHeight));
  F.InnerPage.SetBounds(0, 0, SkinorX(CardWidth), SkinorY(CardHeight));
  Pad := SkinorX(12);
  F.InnerNotebook.SetBounds(Pad, Pad, SkinorX(CardWidth) - 2 * Pad,
    SkinorY(CardHeight) - 2 * Pad);
  { The page's status and bar start where every page of the card starts, at its padding,
    and span it. }
  F.StatusLabel.SetBounds(0, F.StatusLabel.Top, F.InnerNotebook.Width, F.StatusLabel.Height);
  F.ProgressBar.SetBounds(0, F.ProgressBar.Top, F.InnerNotebook.Width, F.ProgressBar.Height);
  F.CancelButton.Top := -100;
  F.CancelButton.TabStop := False;
  Result := F.Handle;
  if not _SkinorAttachSkinor(Result, True, Color) then begin
    Result := 0;
    Exit;
  end;
  _SkinorBackground('SkinorUninstallForm', Result, Background, F.ClientWidth, F.ClientHeight);
  I := _SkinorItemOf(Result, _SkinorWindowItem);
  _SkinorItems[I].Form := F;
  _SkinorUninstallWnd := Result;
  _SkinorTitleLayer := -2;
  _SkinorDescLayer := -2;
  _SkinorUninstallCancel := -1;
  Log('Skinor uninstaller: the progress form is skinned, ' + ExpandConstant('{app}\Skinor.dll') +
    ' loaded');
end;

var
  _SkinorUninstallBar: HWND;
  _SkinorUninstallTimer: Longword;

procedure _SkinorStopUninstallBar;
begin
  if _SkinorUninstallTimer <> 0 then
    _SkinorKillTimer(0, _SkinorUninstallTimer);
  _SkinorUninstallTimer := 0;
  _SkinorUninstallBar := 0;
end;

{ The uninstaller has no progress event: a timer reads the position and range of the form's
  own bar through its window whenever the uninstaller lets messages through.
  The form is freed before usPostUninstall with no event in between, so the tick asks
  Windows whether the bars still exist rather than touch the form. }
procedure _SkinorUninstallTick(Wnd: HWND; Msg, Id, Time: Longword);
begin
  if (_SkinorUninstallBar = 0) or (_SkinorIsWindow(_SkinorUninstallBar) = 0) or
     (_SkinorIsWindow(_SkinorBarWnd) = 0) then begin
    _SkinorStopUninstallBar;
    Exit;
  end;
  SkinorProgress(_SkinorSendMessage(_SkinorUninstallBar, $0408 { PBM_GETPOS }, 0, 0),
    _SkinorSendMessage(_SkinorUninstallBar, $0407 { PBM_GETRANGE }, 0, 0));
end;

procedure _SkinorFollowUninstallBar;
begin
  _SkinorStopUninstallBar;
#if Ver >= 0x06000000
  if (_SkinorBarWnd = 0) or (_SkinorBarWnd <> _SkinorUninstallWnd) then
    Exit;
  _SkinorUninstallBar := UninstallProgressForm.ProgressBar.Handle;
  _SkinorUninstallTimer := _SkinorSetTimer(0, 0, 50, CreateCallback(@_SkinorUninstallTick));
#else
  Log('Skinor: SkinorProgressBar: Inno Setup 5.6 has no callbacks: the uninstaller''s ' +
    'skinned bar cannot follow the form''s own and stays empty');
#endif
end;

{ The layer (with a SkinorCaption) that stands for the form's stock Cancel (-1 none): the
  stock button stands in for it, so it does what Setup's does (the uninstaller keeps it
  disabled while it works: so does the layer), and the page's title and description go onto
  the layers SkinorWizardTitle named. }
procedure SkinorUninstallButtons(Cancel: Integer);
var
  I: Integer;
  Button: TNewButton;
begin
  if _SkinorUninstallWnd = 0 then
    Exit;
  if Cancel >= 0 then begin
    Button := UninstallProgressForm.CancelButton;
    I := _SkinorStandInItem('SkinorUninstallButtons', _SkinorUninstallWnd, Cancel);
    if (I >= 0) and (_SkinorItems[I].StandIn = nil) then begin
      Button.TabStop := True;
      _SkinorTake('SkinorUninstallButtons', I, Button, False, True);
    end;
    _SkinorUninstallCancel := Cancel;
  end;
  _SkinorSyncUninstall;
end;

{ The folder of the pictures the uninstaller's skin shows (SkinorUninstallerFolder, in the
  application folder): install them there in [Files]; the uninstaller removes them as every
  installed file, and SkinorPicture finds them there. }
function SkinorUninstallerFolder: String;
begin
  Result := ExpandConstant('{#SkinorUninstallerFolder}');
end;

procedure _SkinorAskUninstall; forward;
procedure _SkinorSayUninstalled; forward;

{ The end of the skin in the uninstaller, at each step (Inno Setup 6 runs it by itself from
  CurUninstallStepChanged; in 5.6 call it there). usAppMutexCheck, in an uninstaller run
  with the include's marker (SkinorUninstallAsks): Setup's confirmation in the skin, and
  the uninstaller ends there unless the answer is Yes. usPostUninstall, when the
  uninstaller has removed everything else and freed the form: Setup's final message in the
  skin after such a confirmation, SkinorEnd (the skin, then the DLL unloaded), then
  Skinor.dll deleted, and the pictures' folder and the application folder removed if that
  left them empty. A missing DLL changes nothing. }
procedure SkinorUninstallStep(CurUninstallStep: TUninstallStep);
var
  Dll: String;
begin
  if CurUninstallStep = usAppMutexCheck then
    _SkinorAskUninstall;
  if (CurUninstallStep = usUninstall) and (_SkinorUninstallWnd <> 0) then
    _SkinorSyncUninstall;
  if (CurUninstallStep <> usPostUninstall) or _SkinorUninstallDone then
    Exit;
  _SkinorUninstallDone := True;
  _SkinorStopUninstallBar;
  { The form is gone: a box made now may get its handle, or its object's address, again. }
  if _SkinorUninstallWnd <> 0 then
    _SkinorForget(_SkinorUninstallWnd);
  _SkinorUninstallWnd := 0;
  _SkinorSayUninstalled;
  SkinorEnd;
  Dll := ExpandConstant('{app}\Skinor.dll');
  if FileExists(Dll) then begin
    if DeleteFile(Dll) then
      Log('Skinor uninstaller: deleted ' + Dll)
    else
      Log('Skinor: the uninstaller could not delete ' + Dll);
  end;
  { The uninstaller removed the pictures as it removes every installed file: the folders
    are left only if something else is in them. }
  RemoveDir(SkinorUninstallerFolder);
  RemoveDir(ExpandConstant('{app}'));
end;

{ ---- the uninstaller's questions in the skin --------------------------------------------
  Setup's uninstaller asks its confirmation and says its final message in boxes of its own,
  and only /SILENT and /VERYSILENT keep them away; a script cannot set either for its own
  run. So Setup rewrites the uninstall command that Windows' list of programs runs to
  "unins000.exe" {#SkinorUninstallParams} (SkinorUninstallCommand), and an uninstaller
  started that way (SkinorUninstallAsks) asks the same question in the skin at
  usAppMutexCheck, the first event after InitializeUninstall, where the script has declared
  its SkinorMsgBoxLook, and before anything is removed; Abort there ends the uninstaller.
  Its final message shows at usPostUninstall, before the skin ends. }

const
  _SkinorUninstallKeys = 'Software\Microsoft\Windows\CurrentVersion\Uninstall';
  { The value of the uninstall key that keeps the application's name for the boxes. }
  _SkinorAppNameValue = 'Skinor: AppName';

var
  { The confirmation's answer (0: not asked), and its title and application name (the
    uninstall key that keeps the name is gone by the final message). }
  _SkinorUninstallAnswer: Integer;
  _SkinorUninstallTitleText, _SkinorUninstallName: String;
  _SkinorCommandDone: Boolean;

{ The part of Text that stands for %1 in Pattern (a message of Setup's), '' when Text is not
  Pattern with something for %1. }
function _SkinorUnformat(const Text, Pattern: String): String;
var
  P, Tail: Integer;
begin
  Result := '';
  P := Pos('%1', Pattern);
  Tail := Length(Pattern) - P - 1;
  if (P > 0) and (Length(Text) > Length(Pattern) - 2) and
     (Copy(Text, 1, P - 1) = Copy(Pattern, 1, P - 1)) and
     (Copy(Text, Length(Text) - Tail + 1, Tail) = Copy(Pattern, P + 2, Tail)) then
    Result := Copy(Text, P, Length(Text) - Length(Pattern) + 2);
end;

{ AppName in a default AppVerName (Pattern: the custom message NameAndVersion, "%1 version
  %2"): the text before what stands between %1 and %2; VerName itself when it is not one. }
function _SkinorNameOf(const VerName, Pattern: String): String;
var
  P1, P2, At: Integer;
  Head, Between: String;
begin
  Result := VerName;
  P1 := Pos('%1', Pattern);
  P2 := Pos('%2', Pattern);
  if (P1 = 0) or (P2 <= P1 + 2) then
    Exit;
  Head := Copy(Pattern, 1, P1 - 1);
  Between := Copy(Pattern, P1 + 2, P2 - P1 - 2);
  if Copy(VerName, 1, Length(Head)) <> Head then
    Exit;
  At := Pos(Between, Copy(VerName, Length(Head) + 1, Length(VerName)));
  if At > 1 then
    Result := Copy(VerName, Length(Head) + 1, At - 1);
end;

{ The uninstall keys (HKLM and HKCU, in 64-bit Windows their 64-bit views too: Setup writes
  to one of them for its install mode) whose UninstallString is Command; at most Max. }
function _SkinorUninstallKeysOf(const Command: String; var Roots: array of Integer;
  var Keys: array of String; Max: Integer): Integer;
var
  All: array of Integer;
  Names: TArrayOfString;
  R, I: Integer;
  Key, Value: String;
begin
  Result := 0;
  if IsWin64 then begin
    SetArrayLength(All, 4);
    All[2] := HKLM64;
    All[3] := HKCU64;
  end else
    SetArrayLength(All, 2);
  All[0] := HKLM32;
  All[1] := HKCU32;
  SetArrayLength(Roots, Max);
  SetArrayLength(Keys, Max);
  for R := 0 to GetArrayLength(All) - 1 do
    if RegGetSubkeyNames(All[R], _SkinorUninstallKeys, Names) then
      for I := 0 to GetArrayLength(Names) - 1 do begin
        Key := _SkinorUninstallKeys + '\' + Names[I];
        if (Result < Max) and
           (CompareText(Copy(Names[I], Length(Names[I]) - 3, 4), '_is1') = 0) and
           RegQueryStringValue(All[R], Key, 'UninstallString', Value) and
           (CompareText(Value, Command) = 0) then begin
          Roots[Result] := All[R];
          Keys[Result] := Key;
          Result := Result + 1;
        end;
      end;
end;

{ The uninstaller's title, msgUninstallAppFullTitle with the application's name, as Setup
  titles its own boxes, and the name. The name Setup reads from its uninstall log is not in
  Pascal Script's reach: SkinorUninstallCommand keeps it in the uninstall key. Without it,
  the application folder stands for the name. }
function _SkinorUninstallTitle(var AppName: String): String;
var
  Roots: array of Integer;
  Keys: array of String;
begin
  AppName := '';
  if _SkinorUninstallKeysOf('"' + ExpandConstant('{uninstallexe}') +
       '" {#SkinorUninstallParams}', Roots, Keys, 1) = 1 then
    RegQueryStringValue(Roots[0], Keys[0], _SkinorAppNameValue, AppName);
  if AppName = '' then
    AppName := ExpandConstant('{app}');
  Result := FmtMessage(SetupMessage(msgUninstallAppFullTitle), [AppName]);
end;

{ Copies a picture of the boxes' look (and its @1.5x and @2x files) to the temporary
  folder, where SkinorPicture finds it once the uninstaller has removed the installed one. }
procedure _SkinorKeepPicture(const Name: String);
var
  Folder: String;
begin
  if Name = '' then
    Exit;
  Folder := AddBackslash(SkinorUninstallerFolder);
  FileCopy(Folder + Name, ExpandConstant('{tmp}\') + Name, False);
  FileCopy(Folder + _SkinorVariant(Name, '@1.5x'),
    ExpandConstant('{tmp}\') + _SkinorVariant(Name, '@1.5x'), False);
  FileCopy(Folder + _SkinorVariant(Name, '@2x'),
    ExpandConstant('{tmp}\') + _SkinorVariant(Name, '@2x'), False);
end;

{ Setup's confirmation (msgConfirmUninstall, Yes and No, No the default as in Setup's own)
  in the skin when SkinorUninstallAsks: Setup's own box asks where the skin cannot (see
  SkinorMsgBox). Anything but Yes ends the uninstaller before it removes anything. }
procedure _SkinorAskUninstall;
begin
  if (_SkinorUninstallAnswer <> 0) or not SkinorUninstallAsks then
    Exit;
  _SkinorUninstallTitleText := _SkinorUninstallTitle(_SkinorUninstallName);
  _SkinorUninstallAnswer := -1;
  _SkinorUninstallAnswer := SkinorMsgBoxEx(_SkinorUninstallTitleText,
    FmtMessage(SetupMessage(msgConfirmUninstall), [_SkinorUninstallName]), mbConfirmation,
    MB_YESNO or MB_DEFBUTTON2, IDNO);
  if _SkinorUninstallAnswer <> IDYES then begin
    Log('Skinor uninstaller: the removal was not confirmed: nothing is removed');
    Abort;
  end;
  _SkinorKeepPicture(_SkinorBoxButton);
  _SkinorKeepPicture(_SkinorBoxBackground);
end;

{ Whether the uninstaller left something in the application folder besides Skinor.dll, the
  pictures' folder and its own files (unins000.exe, .dat, .msg), which go after it. }
function _SkinorAppLeftOver: Boolean;
var
  Found: TFindRec;
  App, Pictures, Name: String;
begin
  Result := False;
  App := AddBackslash(ExpandConstant('{app}'));
  Pictures := RemoveBackslash(SkinorUninstallerFolder);
  if DirExists(Pictures) and (CompareText(ExtractFilePath(Pictures), App) <> 0) then
    Pictures := '';
  if FindFirst(App + '*', Found) then
    try
      repeat
        Name := Found.Name;
        if (Name <> '.') and (Name <> '..') and (CompareText(Name, 'Skinor.dll') <> 0) and
           ((Pictures = '') or (CompareText(App + Name, Pictures) <> 0)) and
           not ((Length(Name) = 12) and (CompareText(Copy(Name, 1, 5), 'unins') = 0)) then
          Result := True;
      until Result or not FindNext(Found);
    finally
      FindClose(Found);
    end;
end;

{ Setup's final message (msgUninstalledAll, or msgUninstalledMost when something is left in
  the application folder) in the skin, after a confirmation in the skin. }
procedure _SkinorSayUninstalled;
var
  Id: TSetupMessageID;
begin
  if _SkinorUninstallAnswer <> IDYES then
    Exit;
  Id := msgUninstalledAll;
  if _SkinorAppLeftOver then
    Id := msgUninstalledMost;
  SkinorMsgBoxEx(_SkinorUninstallTitleText,
    FmtMessage(SetupMessage(Id), [_SkinorUninstallName]), mbInformation, MB_OK, IDOK);
end;

{ Setup's side, at ssPostInstall (Inno Setup 6 runs it by itself from CurStepChanged; in 5.6
  call it there, and only with SkinorUninstallStep in CurUninstallStepChanged, which asks
  the question): the uninstall command that Windows' list of programs runs becomes
  "unins000.exe" {#SkinorUninstallParams}, so that the uninstaller asks and says its final
  message in the skin (SkinorUninstallAsks). The key is the one Setup wrote, found by its
  command, under HKLM or HKCU and in 64-bit Windows their 64-bit view too (where Setup
  writes for its install mode); QuietUninstallString stays as Setup wrote it. Nothing
  changes with SkinorStockUninstallBoxes defined, without an uninstaller, or when no key
  holds Setup's own command (one line in Setup's log). }
procedure SkinorUninstallCommand(CurStep: TSetupStep);
var
  Roots: array of Integer;
  Keys: array of String;
  I, N: Integer;
  Exe, Name: String;
begin
#if Ver < 0x06000000
  { Inno Setup 5.6 runs the uninstaller's question only from a CurUninstallStepChanged the
    script must write: a script that forgot it would remove everything unasked. There the
    uninstaller keeps Setup's own boxes. }
  if not IsUninstaller and (CurStep = ssPostInstall) and not _SkinorCommandDone then begin
    _SkinorCommandDone := True;
    Log('Skinor: SkinorUninstallCommand: Inno Setup 5.6: the uninstaller asks in Setup''s ' +
      'own boxes');
  end;
#else
#ifndef SkinorStockUninstallBoxes
  if IsUninstaller or (CurStep <> ssPostInstall) or _SkinorCommandDone then
    Exit;
  _SkinorCommandDone := True;
  { Without an uninstaller (Uninstallable=no) there is no such constant. }
  try
    Exe := ExpandConstant('{uninstallexe}');
  except
    Exe := '';
  end;
  if (Exe = '') or not FileExists(Exe) then
    Exit;
  { Setup quotes the path whether it has spaces or not (AddQuotes would not). }
  Exe := '"' + Exe + '"';
  { The name Setup gives the application: the wizard's title is msgSetupWindowTitle with it. }
  Name := _SkinorUnformat(WizardForm.Caption, SetupMessage(msgSetupWindowTitle));
  try
    Name := _SkinorNameOf(Name, CustomMessage('NameAndVersion'));
  except
  end;
  N := _SkinorUninstallKeysOf(Exe, Roots, Keys, 4);
  for I := 0 to N - 1 do begin
    if Name = '' then
      RegQueryStringValue(Roots[I], Keys[I], 'DisplayName', Name);
    if RegWriteStringValue(Roots[I], Keys[I], 'UninstallString',
         Exe + ' {#SkinorUninstallParams}') then begin
      RegWriteStringValue(Roots[I], Keys[I], _SkinorAppNameValue, Name);
      Log('Skinor uninstaller: the uninstall command in ' + Keys[I] + ' is ' + Exe +
        ' {#SkinorUninstallParams}');
    end;
  end;
  if N = 0 then
    Log('Skinor: SkinorUninstallCommand: no uninstall key holds ' + Exe +
      ': the uninstaller asks in Setup''s own boxes');
#endif
#endif
end;

{ Skinor.dll in the application folder is the uninstaller's until SkinorEnd unloads it: it
  is never called again after that, so nothing loads it back before it is deleted. }
procedure _SkinorUnloadUninstaller;
var
  Dll: String;
begin
  if not IsUninstaller then
    Exit;
  if _SkinorUninstallerState = 1 then begin
    Dll := ExpandConstant('{app}\Skinor.dll');
    UnloadDLL(Dll);
    Log('Skinor uninstaller: unloaded ' + Dll);
  end;
  _SkinorUninstallerState := 2;
end;

#if Ver >= 0x06000000
<event('CurUninstallStepChanged')>
procedure _SkinorCurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  SkinorUninstallStep(CurUninstallStep);
end;

<event('CurStepChanged')>
procedure _SkinorCurStepChanged(CurStep: TSetupStep);
begin
  SkinorUninstallCommand(CurStep);
end;

<event('DeinitializeUninstall')>
procedure _SkinorDeinitializeUninstall;
begin
  SkinorEnd;
end;
#endif
#endif

{ ---- the end ---- }

{ The end of every script that uses Skinor: clears the click callbacks the helpers set
  (Inno Setup 6: SkinorOnClick, radio groups, wizard and close buttons without stand-ins),
  then UninitSkinor. In Inno Setup 6 it runs by itself in DeinitializeSetup, before the
  script's own, once the wizard recipe, SkinorForm or a click helper was used; in Inno Setup
  5.6 call it in DeinitializeSetup. In the uninstaller it also unloads the DLL (Inno Setup 6
  runs it in DeinitializeUninstall, 5.6 scripts call it there). Calling it again does
  nothing. True (what UninitSkinor gives). }
function SkinorEnd: Boolean;
var
  I: Integer;
begin
  Result := True;
  if _SkinorEnded then
    Exit;
  _SkinorEnded := True;
  _SkinorFadeFinish;
#ifdef SkinorUninstaller
  if IsUninstaller then
    _SkinorStopUninstallBar;
  { An uninstaller that never loaded the DLL does not load it to end nothing. }
  if IsUninstaller and (_SkinorUninstallerState <> 1) then begin
    _SkinorUninstallerState := 2;
    Exit;
  end;
#endif
  for I := 0 to GetArrayLength(_SkinorItems) - 1 do
    if _SkinorItems[I].Dispatched then
      _SkinorSetImgEvents(_SkinorItems[I].Wnd, _SkinorItems[I].Index, 0);
  Result := _SkinorUninitSkinor;
#ifdef SkinorUninstaller
  _SkinorUnloadUninstaller;
#endif
end;

#if Ver >= 0x06000000
<event('DeinitializeSetup')>
procedure _SkinorDeinitializeSetup;
begin
  if (_SkinorWizardWnd <> 0) or _SkinorFormsUsed or (_SkinorDispatchAddr <> 0) or
     (GetArrayLength(_SkinorFades) > 0) then
    SkinorEnd;
end;
#endif
#endif

#ifndef SkinorApiIncluded
#define SkinorApiIncluded
[Files]
; SkinorApi.iss: the raw interface of Skinor.dll for Inno Setup scripts: the sixteen
; functions, their types and constants, and the few helpers that make their arguments
; (SkinorUtf8 for text and file names, SkinorCursor, the caption colours). Skinor.iss
; includes it and adds the author's toolkit; a script that wants only the raw interface
; includes this file alone. docs/reference.md describes every function.
;
;   #define SkinorDll "path\to\Skinor.dll"   ; optional; default: Skinor.dll beside your script
;   #include "SkinorApi.iss"
;
; Including it again changes nothing (the guard above). These comments stand in [Files],
; where ';' starts a comment, so the include may also follow a [Code] section.
;
; The include adds Skinor.dll to [Files] (dontcopy): Setup extracts it to {tmp} and loads it
; when the script loads. Pictures go in [Files] with dontcopy as well; extract them with
; ExtractTemporaryFile and pass ExpandConstant('{tmp}\name.png'). Text and file names with
; letters outside the system's ANSI code page (translations, a user profile named in another
; script, where {tmp} lives) go through SkinorUtf8.
;
; The uninstaller: #define SkinorUninstaller before the include installs Skinor.dll into
; {app} as well and declares the functions a second time for the uninstaller, from there;
; Skinor.iss's helpers reach either copy (docs/reference.md, "The uninstaller"). The
; functions below stay Setup's.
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
; WINEDEBUG=+debugstr under Wine.
;
; Callbacks (Inno Setup 6) are script procedures turned into addresses with CreateCallback:
;   procedure MyClick(Wnd: HWND; Index: Integer);    // SetImgEvents
;   procedure MyShow(Wnd: HWND);                     // SetSkinorEvents
; They run on the wizard's thread, inside the window procedure, after the element's state and
; picture are updated; they may call every function here. OnShow runs each time the window is
; shown. Callbacks stay the script's: the DLL never releases them (Inno Setup 7 keeps all
; callbacks of a script in one block, so releasing one would break them all). A form freed
; without DetachSkinor takes its skin with it when its window is destroyed; its handle is then
; unknown to every function. Inno Setup 5.6 has no CreateCallback: pass 0, and read the states
; with GetImgChecked from the wizard's own events.
;
; Stand-ins: a window inside the skinned window that lies exactly on a visible button, check
; box, radio button or hot area layer and whose window region (or a container's between it
; and the skinned window) is empty stands in for it: a click on the layer is a BM_CLICK on
; the stand-in, check boxes and radios then show their stand-ins' checked states, and the
; layer shows a focus frame while its stand-in has the keyboard focus. Skinor.iss makes
; stock controls stand in for the skin's choices and buttons.

; The version of Skinor.dll these declarations are for. Skinor.iss carries the same number as
; SkinorVersion; alone, this file defines SkinorVersion itself. Scripts may check it
; (#if SkinorVersion != "1.0.0") or show it ('{#SkinorVersion}').
#define SkinorApiVersion "1.0.0"
#ifndef SkinorVersion
  #define SkinorVersion SkinorApiVersion
#elif SkinorVersion != SkinorApiVersion
  #error Skinor.iss and SkinorApi.iss are of different versions: use the two that came together
#endif

#ifndef SkinorDll
  #define SkinorDll AddBackslash(SourcePath) + "Skinor.dll"
#endif
; A DLL of another version does not match these declarations.
#if FileExists(SkinorDll) && GetFileVersion(SkinorDll) != SkinorApiVersion + ".0"
  #error Skinor.dll is of another version than the include: use the include that came with it
#endif

Source: "{#SkinorDll}"; DestName: "Skinor.dll"; Flags: dontcopy
#ifdef SkinorUninstaller
; The uninstaller's copy, in the application folder. The uninstaller has it loaded while it
; removes files, so it would fail to delete it and leave it behind: it never touches it
; (uninsneveruninstall), and Skinor.iss deletes it after unloading it (SkinorUninstallStep).
Source: "{#SkinorDll}"; DestDir: "{app}"; DestName: "Skinor.dll"; Flags: ignoreversion uninsneveruninstall
#endif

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
  { Fitting, for captions a translation may make too long: with either bit a caption keeps to
    its own lines (#10 breaks one; nothing wraps). fsEllipsisBit ends each line wider than the
    rectangle in an ellipsis inside it; fsShrinkBit makes the font smaller until the caption
    fits the rectangle's width and height, down to 60 % of FontSize and never below 6 points.
    With both, a caption still too long at that size ends in the ellipsis. }
  fsEllipsisBit  = 16;
  fsShrinkBit    = 32;
  { Not a caption: Text becomes the element's hint, the tooltip shown while the pointer rests
    on it ('' none); the caption and every other argument are left alone (Skinor.iss:
    SkinorHint). Higher bits mean nothing. }
  fsHintBit      = 64;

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

{ Gives every attached window its procedure back, releases every skin, stops GDI+. Always
  true. Call it once, last (DeinitializeSetup). }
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

{ A caption on an element, in its own coordinates; Text '' removes it. HAlign, VAlign:
  saNear, saCenter, saFar. Style: fsBoldBit or'ed with the others; fsEllipsisBit and
  fsShrinkBit make it fit its rectangle, else a GDI+ caption wraps at word boundaries;
  fsHintBit sets the element's tooltip instead. Colors: one per frame (SkinorStateColors fills them). GdiText draws with GDI (one centred
  line, no alpha) instead of GDI+. Shows after ApplyChanges. False for a bad index. }
function SetImgText(Wnd: HWND; Index: Integer; Text: AnsiString; TextLeft, TextTop, TextWidth,
  TextHeight, HAlign, VAlign: Integer; FontName: AnsiString; FontSize: Single; Style: Integer;
  var Colors: TCaptionColors; GdiText: Boolean): Boolean;
  external 'SetImgText@files:Skinor.dll stdcall';

{ Composes the window's picture from its colour, background and visible layers. It shows where
  the window is repainted: the functions that change an element invalidate its rectangle.
  False for an unknown window, or one without background or layers yet. }
function ApplyChanges(Wnd: HWND): Boolean;
  external 'ApplyChanges@files:Skinor.dll stdcall';

{ ---- The include's road to the DLL ----
  Skinor.iss calls the sixteen functions through the wrappers below, one per function, so
  that the same helpers reach the copy of Skinor.dll that Setup extracts to its temporary
  folder, and in the uninstaller the one installed into the application folder (#define
  SkinorUninstaller before the include). Without SkinorUninstaller they are the raw calls. }

#ifdef SkinorUninstaller
{ The same functions in the uninstaller, from the Skinor.dll the [Files] line above installs
  into the application folder. delayload: Uninstall starts even without the file, and the
  DLL is loaded by the first call (_SkinorUninstallerDll makes it, and absorbs the exception
  a missing file raises). uninstallonly: Setup never looks for it. }
function _SkinorUAttachSkinor(Wnd: HWND; Draggable: Boolean; Color: TColor): Boolean;
  external 'AttachSkinor@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUDetachSkinor(Wnd: HWND): Boolean;
  external 'DetachSkinor@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUUninitSkinor: Boolean;
  external 'UninitSkinor@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUSetBGImage(Wnd: HWND; FileName: AnsiString; Left, Top, Width, Height: Integer;
  SizeMode: Byte; Visible: Boolean; Alpha: Single; Cursor: Longword): Boolean;
  external 'SetBGImage@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUAddImgToLayers(Wnd: HWND; FileName: AnsiString; Left, Top, Width, Height, SrcLeft,
  SrcTop, HitMargin: Integer; SizeMode, Kind: Byte; Visible, Enabled: Boolean; Alpha: Single;
  Cursor: Longword): Integer;
  external 'AddImgToLayers@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUSetImgBounds(Wnd: HWND; Index, Left, Top, Width, Height, SrcLeft, SrcTop,
  HitMargin: Integer; SizeMode, Kind: Byte): Boolean;
  external 'SetImgBounds@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUSetImgVisible(Wnd: HWND; Index: Integer; Visible: Boolean): Boolean;
  external 'SetImgVisible@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUGetImgChecked(Wnd: HWND; Index: Integer): Boolean;
  external 'GetImgChecked@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUSetImgChecked(Wnd: HWND; Index: Integer; Checked: Boolean): Boolean;
  external 'SetImgChecked@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUSetImgPosition(Wnd: HWND; Index, Left, Top: Integer): Boolean;
  external 'SetImgPosition@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUSetImgEnabled(Wnd: HWND; Index: Integer; Enabled: Boolean): Boolean;
  external 'SetImgEnabled@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUSetImgAlpha(Wnd: HWND; Index: Integer; Alpha: Single): Boolean;
  external 'SetImgAlpha@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUSetImgEvents(Wnd: HWND; Index: Integer; Callback: Longword): Boolean;
  external 'SetImgEvents@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUSetSkinorEvents(Wnd: HWND; Callback: Longword): Boolean;
  external 'SetSkinorEvents@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUSetImgText(Wnd: HWND; Index: Integer; Text: AnsiString; TextLeft, TextTop,
  TextWidth, TextHeight, HAlign, VAlign: Integer; FontName: AnsiString; FontSize: Single;
  Style: Integer; var Colors: TCaptionColors; GdiText: Boolean): Boolean;
  external 'SetImgText@{app}\Skinor.dll stdcall uninstallonly delayload';

function _SkinorUApplyChanges(Wnd: HWND): Boolean;
  external 'ApplyChanges@{app}\Skinor.dll stdcall uninstallonly delayload';

var
  { 0: not tried yet; 1: loaded; 2: missing, failed to load, or unloaded for good. }
  _SkinorUninstallerState: Integer;

{ Whether the uninstaller may call the DLL in the application folder: the first call loads
  it, and a missing file, a file that is not the DLL or a missing function raises an
  exception that the uninstaller must survive: it then runs unskinned. Once unloaded
  (SkinorEnd in the uninstaller) the DLL is never called again, so nothing loads it back
  before it is deleted. }
function _SkinorUninstallerDll: Boolean;
begin
  if _SkinorUninstallerState = 0 then begin
    _SkinorUninstallerState := 2;
    try
      { Loads the DLL: with nothing attached yet it does nothing and writes no diagnostic
        (GDI+ starts with the first attach). }
      _SkinorUUninitSkinor;
      _SkinorUninstallerState := 1;
    except
      Log('Skinor: the uninstaller runs unskinned: ' + ExpandConstant('{app}\Skinor.dll') +
        ' did not load (' + GetExceptionMessage + ')');
    end;
  end;
  Result := _SkinorUninstallerState = 1;
end;
#endif

function _SkinorAttachSkinor(Wnd: HWND; Draggable: Boolean; Color: TColor): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUAttachSkinor(Wnd, Draggable, Color);
  end else
#endif
    Result := AttachSkinor(Wnd, Draggable, Color);
end;

function _SkinorDetachSkinor(Wnd: HWND): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUDetachSkinor(Wnd);
  end else
#endif
    Result := DetachSkinor(Wnd);
end;

function _SkinorUninitSkinor: Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := True;
    if _SkinorUninstallerDll then
      Result := _SkinorUUninitSkinor;
  end else
#endif
    Result := UninitSkinor;
end;

function _SkinorSetBGImage(Wnd: HWND; FileName: AnsiString; Left, Top, Width, Height: Integer;
  SizeMode: Byte; Visible: Boolean; Alpha: Single; Cursor: Longword): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUSetBGImage(Wnd, FileName, Left, Top, Width, Height, SizeMode, Visible,
        Alpha, Cursor);
  end else
#endif
    Result := SetBGImage(Wnd, FileName, Left, Top, Width, Height, SizeMode, Visible, Alpha, Cursor);
end;

function _SkinorAddImgToLayers(Wnd: HWND; FileName: AnsiString; Left, Top, Width, Height, SrcLeft,
  SrcTop, HitMargin: Integer; SizeMode, Kind: Byte; Visible, Enabled: Boolean; Alpha: Single;
  Cursor: Longword): Integer;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := -1;
    if _SkinorUninstallerDll then
      Result := _SkinorUAddImgToLayers(Wnd, FileName, Left, Top, Width, Height, SrcLeft, SrcTop,
        HitMargin, SizeMode, Kind, Visible, Enabled, Alpha, Cursor);
  end else
#endif
    Result := AddImgToLayers(Wnd, FileName, Left, Top, Width, Height, SrcLeft, SrcTop, HitMargin,
      SizeMode, Kind, Visible, Enabled, Alpha, Cursor);
end;

function _SkinorSetImgBounds(Wnd: HWND; Index, Left, Top, Width, Height, SrcLeft, SrcTop,
  HitMargin: Integer; SizeMode, Kind: Byte): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUSetImgBounds(Wnd, Index, Left, Top, Width, Height, SrcLeft, SrcTop,
        HitMargin, SizeMode, Kind);
  end else
#endif
    Result := SetImgBounds(Wnd, Index, Left, Top, Width, Height, SrcLeft, SrcTop, HitMargin,
      SizeMode, Kind);
end;

function _SkinorSetImgVisible(Wnd: HWND; Index: Integer; Visible: Boolean): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUSetImgVisible(Wnd, Index, Visible);
  end else
#endif
    Result := SetImgVisible(Wnd, Index, Visible);
end;

function _SkinorGetImgChecked(Wnd: HWND; Index: Integer): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUGetImgChecked(Wnd, Index);
  end else
#endif
    Result := GetImgChecked(Wnd, Index);
end;

function _SkinorSetImgChecked(Wnd: HWND; Index: Integer; Checked: Boolean): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUSetImgChecked(Wnd, Index, Checked);
  end else
#endif
    Result := SetImgChecked(Wnd, Index, Checked);
end;

function _SkinorSetImgPosition(Wnd: HWND; Index, Left, Top: Integer): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUSetImgPosition(Wnd, Index, Left, Top);
  end else
#endif
    Result := SetImgPosition(Wnd, Index, Left, Top);
end;

function _SkinorSetImgEnabled(Wnd: HWND; Index: Integer; Enabled: Boolean): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUSetImgEnabled(Wnd, Index, Enabled);
  end else
#endif
    Result := SetImgEnabled(Wnd, Index, Enabled);
end;

function _SkinorSetImgAlpha(Wnd: HWND; Index: Integer; Alpha: Single): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUSetImgAlpha(Wnd, Index, Alpha);
  end else
#endif
    Result := SetImgAlpha(Wnd, Index, Alpha);
end;

function _SkinorSetImgEvents(Wnd: HWND; Index: Integer; Callback: Longword): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUSetImgEvents(Wnd, Index, Callback);
  end else
#endif
    Result := SetImgEvents(Wnd, Index, Callback);
end;

function _SkinorSetSkinorEvents(Wnd: HWND; Callback: Longword): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUSetSkinorEvents(Wnd, Callback);
  end else
#endif
    Result := SetSkinorEvents(Wnd, Callback);
end;

function _SkinorSetImgText(Wnd: HWND; Index: Integer; Text: AnsiString; TextLeft, TextTop,
  TextWidth, TextHeight, HAlign, VAlign: Integer; FontName: AnsiString; FontSize: Single;
  Style: Integer; var Colors: TCaptionColors; GdiText: Boolean): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUSetImgText(Wnd, Index, Text, TextLeft, TextTop, TextWidth, TextHeight,
        HAlign, VAlign, FontName, FontSize, Style, Colors, GdiText);
  end else
#endif
    Result := SetImgText(Wnd, Index, Text, TextLeft, TextTop, TextWidth, TextHeight, HAlign,
      VAlign, FontName, FontSize, Style, Colors, GdiText);
end;

function _SkinorApplyChanges(Wnd: HWND): Boolean;
begin
#ifdef SkinorUninstaller
  if IsUninstaller then begin
    Result := False;
    if _SkinorUninstallerDll then
      Result := _SkinorUApplyChanges(Wnd);
  end else
#endif
    Result := ApplyChanges(Wnd);
end;

{ ---- The Win32 functions the include calls (Skinor.iss too), under internal names ---- }

function _SkinorWideCharToMultiByte(CodePage, Flags: Longword; Wide: String;
  WideLength: Integer; Bytes: AnsiString; BytesLength: Integer; DefaultChar,
  UsedDefaultChar: Longword): Integer;
  external 'WideCharToMultiByte@kernel32.dll stdcall';
function _SkinorLoadCursor(Instance: Longword; Name: Longword): Longword;
  external 'LoadCursorW@user32.dll stdcall';
function _SkinorGetDC(Wnd: HWND): Longword;
  external 'GetDC@user32.dll stdcall';
function _SkinorReleaseDC(Wnd: HWND; DC: Longword): Integer;
  external 'ReleaseDC@user32.dll stdcall';
function _SkinorGetDeviceCaps(DC: Longword; Index: Integer): Integer;
  external 'GetDeviceCaps@gdi32.dll stdcall';
function _SkinorCreateCompatibleDC(DC: Longword): Longword;
  external 'CreateCompatibleDC@gdi32.dll stdcall';
function _SkinorDeleteDC(DC: Longword): Longword;
  external 'DeleteDC@gdi32.dll stdcall';
function _SkinorCreateFont(Height, Width, Escapement, Orientation, Weight, Italic, Underline,
  StrikeOut, CharSet, OutPrecision, ClipPrecision, Quality, PitchAndFamily: Integer;
  Face: String): Longword;
  external 'CreateFontW@gdi32.dll stdcall';
function _SkinorSelectObject(DC, GdiObject: Longword): Longword;
  external 'SelectObject@gdi32.dll stdcall';
function _SkinorDeleteObject(GdiObject: Longword): Longword;
  external 'DeleteObject@gdi32.dll stdcall';
function _SkinorGetTextFace(DC: Longword; Count: Integer; Face: String): Integer;
  external 'GetTextFaceW@gdi32.dll stdcall';
function _SkinorGetGlyphIndices(DC: Longword; Text: String; Count: Integer;
  Indices: AnsiString; Flags: Longword): Longword;
  external 'GetGlyphIndicesW@gdi32.dll stdcall';
function _SkinorCreateFile(Name: String; Access, Share, Security, Disposition, Flags,
  Template: Longword): Longword;
  external 'CreateFileW@kernel32.dll stdcall';
function _SkinorReadFile(Handle: Longword; Buffer: AnsiString; Count: Longword;
  var Done: Longword; Overlapped: Longword): Longword;
  external 'ReadFile@kernel32.dll stdcall';
function _SkinorCloseHandle(Handle: Longword): Longword;
  external 'CloseHandle@kernel32.dll stdcall';
function _SkinorGetSysColor(Index: Integer): Integer;
  external 'GetSysColor@user32.dll stdcall';

type
  { HIGHCONTRASTW: cbSize, dwFlags, lpszDefaultScheme. }
  _SkinorHighContrastInfo = record
    Size, Flags, Scheme: Longword;
  end;
  { CHARFORMATW (92 bytes): only the size, the mask and the text colour are read. }
  _SkinorCharFormat = record
    Size, Mask, Effects, Height, Offset, TextColor: Longword;
    Rest: array[0..16] of Longword;
  end;

function _SkinorSystemParametersInfo(Action, Param: Longword;
  var Info: _SkinorHighContrastInfo; WinIni: Longword): Longword;
  external 'SystemParametersInfoW@user32.dll stdcall';
function _SkinorSendCharFormat(Wnd: HWND; Msg, Which: Longword;
  var Format: _SkinorCharFormat): Longword;
  external 'SendMessageW@user32.dll stdcall';
function _SkinorSetWindowTheme(Wnd: HWND; SubApp, SubIds: String): Longword;
  external 'SetWindowTheme@uxtheme.dll stdcall';
function _SkinorIsAppThemed: Longword;
  external 'IsAppThemed@uxtheme.dll stdcall';

type
  { A point of MapWindowPoints. }
  _SkinorPoint = record
    X, Y: Integer;
  end;

{ A window region (a stand-in's empty one, a rounded shape): the region passes to the window,
  which frees it. }
function _SkinorSetWindowRgn(Wnd: HWND; Region: Longword; Redraw: Boolean): Integer;
  external 'SetWindowRgn@user32.dll stdcall';
function _SkinorCreateRectRgn(Left, Top, Right, Bottom: Integer): Longword;
  external 'CreateRectRgn@gdi32.dll stdcall';
function _SkinorMapWindowPoints(FromWnd, ToWnd: HWND; var Point: _SkinorPoint;
  Count: Longword): Integer;
  external 'MapWindowPoints@user32.dll stdcall';
{ Whether a handle is Setup's own wizard, which Pascal Script cannot ask before it exists. }
function _SkinorGetClassName(Wnd: HWND; Name: String; Count: Integer): Integer;
  external 'GetClassNameW@user32.dll stdcall';
function _SkinorGetWindowThreadProcessId(Wnd: HWND; var ProcessId: Longword): Longword;
  external 'GetWindowThreadProcessId@user32.dll stdcall';
function _SkinorGetCurrentProcessId: Longword;
  external 'GetCurrentProcessId@kernel32.dll stdcall';
{ The uninstaller's skinned progress bar reads Setup's own through its window, on a timer. }
function _SkinorSetTimer(Wnd: HWND; Id, Elapse, TimerProc: Longword): Longword;
  external 'SetTimer@user32.dll stdcall';
function _SkinorKillTimer(Wnd: HWND; Id: Longword): Longword;
  external 'KillTimer@user32.dll stdcall';
function _SkinorIsWindow(Wnd: HWND): Longword;
  external 'IsWindow@user32.dll stdcall';
function _SkinorSendMessage(Wnd: HWND; Msg, WParam, LParam: Longword): Longword;
  external 'SendMessageW@user32.dll stdcall';

{ ---- The helpers that make the functions' arguments ---- }

{ Text and file names in any language. The functions above take AnsiString: an Inno String
  passed to them directly goes through the system's ANSI code page, so letters it lacks
  (Cyrillic or Chinese on a Western system, or a user profile folder with such a name, where
  Setup's temporary folder lives) arrive as '?'. SkinorUtf8 makes the AnsiString the DLL reads
  as UTF-8: the UTF-8 byte-order mark followed by the UTF-8 bytes of S ('' stays ''). Pass it
  as FileName, Text or FontName:
    SetImgText(Wnd, Index, SkinorUtf8(CustomMessage('InstallCaption')), ...);
  Skinor.iss's helpers SkinorSetBGImage, SkinorAddImgToLayers and SkinorSetImgText take
  Strings and do this themselves, and so do all its other helpers. Strings without the mark
  are read in the ANSI code page, as always. }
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
  N := _SkinorWideCharToMultiByte(65001, 0, Wide, Length(Wide), Result, 0, 0, 0);
  if N <= 0 then
    Exit;
  SetLength(Result, N);
  _SkinorWideCharToMultiByte(65001, 0, Wide, Length(Wide), Result, N, 0, 0);
end;

{ A system cursor for SetBGImage and AddImgToLayers: SkinorCursor(IDC_HAND). }
function SkinorCursor(Id: Integer): Longword;
begin
  Result := _SkinorLoadCursor(0, Id);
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
#endif

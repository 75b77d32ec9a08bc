; Captions in three scripts and pictures under a folder whose name no ANSI code page holds,
; through the include's String helpers. Saved as UTF-8 with its mark, so that the compiler
; reads the strings below as they are written.
#include "common.iss"

[Setup]
AppName=Skinor Unicode
WizardStyle=classic

[Code]
var
  Wnd: HWND;
  Btn, Greek, Cjk, CloseBtn: Integer;

function GetWindowTextW(W: HWND; Buf: String; MaxCount: Integer): Integer;
  external 'GetWindowTextW@user32.dll stdcall';
function SetWindowTextW(W: HWND; Text: String): BOOL;
  external 'SetWindowTextW@user32.dll stdcall';
function IsWindowUnicode(W: HWND): BOOL;
  external 'IsWindowUnicode@user32.dll stdcall';

{ Window text in Cyrillic, Chinese and Greek through the wizard's own messages
  (WM_SETTEXT, WM_GETTEXT), which pass the skin's window procedure while it is
  attached: a Unicode window gives it back whole. }
procedure LogWideText(const When: String);
var
  Text, Back, Before: String;
  N: Integer;
begin
  Before := StringOfChar(' ', 200);
  Before := Copy(Before, 1, GetWindowTextW(Wnd, Before, 200));
  Text := 'Установка 安装 Εγκατάσταση';
  SetWindowTextW(Wnd, Text);
  Back := StringOfChar(' ', 100);
  N := GetWindowTextW(Wnd, Back, 100);
  Back := Copy(Back, 1, N);
  { The driver finds the wizard by its own title. }
  SetWindowTextW(Wnd, Before);
  Log(Format('wide %s %d unicode %d', [When, Ord(Back = Text), Ord(IsWindowUnicode(Wnd))]));
end;

procedure Shown(W: HWND);
begin
  Log(Format('shown 1 wnd %d at %d %d', [Ord(W = Wnd), WizardForm.Left, WizardForm.Top]));
end;

procedure Clicked(W: HWND; Index: Integer);
begin
  Log(Format('click %d wnd %d checked %d', [Index, Ord(W = Wnd), Ord(GetImgChecked(W, Index))]));
  if Index = CloseBtn then begin
    Log(Format('detach %d', [Ord(DetachSkinor(Wnd))]));
    LogWideText('detached');
    WizardForm.Close;
  end;
end;

function TextLayer(Top: Integer; const Text, Face: String; GdiText: Boolean): Integer;
var
  Colors: TCaptionColors;
begin
  SkinorFillColors(Colors, $00FFFF, 255);
  Result := SkinorAddImgToLayers(Wnd, '', 140, Top, 300, 40, 0, 0, 0, smNatural, ikImage, True,
    True, 1.0, 0);
  Log(Format('label %d text %d', [Result, Ord(SkinorSetImgText(Wnd, Result, Text, 0, 0, 300,
    40, saNear, saCenter, Face, 18, fsBoldBit, Colors, GdiText))]));
end;

procedure InitializeWizard;
var
  Folder: String;
  Colors: TCaptionColors;
begin
  Wnd := SkinWizard(True, 480, 320);
  { A folder like Setup's temporary one, named in Cyrillic and Chinese. }
  Folder := ExpandConstant('{tmp}\Установка 安装');
  Log(Format('folder %d', [Ord(CreateDir(Folder) and
    FileCopy(Pic('e2e_button.png'), Folder + '\кнопка.png', False))]));
  Btn := SkinorAddImgToLayers(Wnd, Folder + '\кнопка.png', 20, 20, 0, 0, 0, 0, 0, smNatural,
    ikButton, True, True, 1.0, SkinorCursor(IDC_HAND));
  SkinorStateColors(Colors, $00FFFF, $FF00FF, $FFFF00, $FFFFFF);
  Log(Format('button %d text %d', [Btn, Ord(SkinorSetImgText(Wnd, Btn, 'Установка', 0, 0,
    100, 40, saCenter, saCenter, 'Liberation Sans', 12, fsBoldBit, Colors, False))]));
  Greek := TextLayer(80, 'Εγκατάσταση', 'Liberation Sans', True);
  Cjk := TextLayer(140, '安装程序', 'WenQuanYi Micro Hei', False);
  CloseBtn := Button(Wnd, 260, 200, True, CreateCallback(@Clicked));
  SetSkinorEvents(Wnd, CreateCallback(@Shown));
  Log(Format('apply %d', [Ord(ApplyChanges(Wnd))]));
  LogWideText('attached');
end;

procedure DeinitializeSetup;
begin
  Log(Format('uninit %d', [Ord(SkinorEnd)]));
end;

; A skinned Inno Setup wizard: every element of the window is drawn by Skinor.dll.
; Build it with scripts/build.sh, or with the Inno Setup compiler and these defines:
;   ISCC /DSkinorDll=path\to\Skinor.dll /DSkinorPictures=path\to\pictures SkinorDemo.iss
; (the pictures are drawn by tools/skinor-pictures).
;
; What it shows: a background that the script swaps (theme radio group), push buttons that
; drive the wizard (Back, Next, Cancel, the close cross), a disabled button, a check box read
; at install time, a radio group that the script keeps exclusive, captions whose colour
; follows the pointer state, a faded picture, and the window moved by dragging its background.

#ifndef SkinorPictures
  #define SkinorPictures AddBackslash(SourcePath) + "..\build\pictures"
#endif
#include "..\Skinor.iss"

[Setup]
AppName=Skinor Demo
AppVersion=1.0
AppPublisher=Skinor
; {autopf} would be {userpf} here, which Wine does not know.
DefaultDirName={localappdata}\Programs\Skinor Demo
DisableWelcomePage=yes
DisableProgramGroupPage=yes
DisableFinishedPage=yes
Uninstallable=no
PrivilegesRequired=lowest
OutputBaseFilename=SkinorDemoSetup
WizardStyle=classic

[Files]
Source: "{#SkinorPictures}\bg_ocean.png"; Flags: dontcopy
Source: "{#SkinorPictures}\bg_forest.png"; Flags: dontcopy
Source: "{#SkinorPictures}\bg_ember.png"; Flags: dontcopy
Source: "{#SkinorPictures}\button.png"; Flags: dontcopy
Source: "{#SkinorPictures}\button_primary.png"; Flags: dontcopy
Source: "{#SkinorPictures}\close.png"; Flags: dontcopy
Source: "{#SkinorPictures}\check.png"; Flags: dontcopy
Source: "{#SkinorPictures}\radio.png"; Flags: dontcopy
Source: "{#SkinorPictures}\logo.png"; Flags: dontcopy
Source: "{#SkinorPictures}\badge.png"; Flags: dontcopy
Source: "{#SourcePath}\..\README.md"; DestDir: "{app}"; Check: WantsReadme

[Code]
const
  FormWidth = 720;
  FormHeight = 420;

var
  SkinFont: String;
  Wnd: HWND;
  BackBtn, NextBtn, CancelBtn, HelpBtn, CloseBtn, ReadmeBox, Subtitle: Integer;
  Themes: array[0..2] of Integer;
  LayerCount: Integer;
  ButtonColors, ToggleColors, LabelColors: TCaptionColors;

function Pic(const Name: String): String;
begin
  Result := ExpandConstant('{tmp}\' + Name);
end;

function WantsReadme: Boolean;
begin
  Result := GetImgChecked(Wnd, ReadmeBox);
end;

function Layer(const FileName: String; Left, Top, Width, Height: Integer; Kind: Byte;
  Enabled: Boolean; Alpha: Single; Cursor: Longword): Integer;
begin
  Result := AddImgToLayers(Wnd, FileName, Left, Top, Width, Height, 0, 0, 0, smNatural, Kind,
    True, Enabled, Alpha, Cursor);
  LayerCount := LayerCount + 1;
end;

procedure Caption(Index: Integer; const Text: String; Left, Width, Height: Integer;
  Size: Single; Style: Integer; HAlign: Integer; var Colors: TCaptionColors);
begin
  SetImgText(Wnd, Index, Text, Left, 0, Width, Height, HAlign, saCenter, SkinFont, Size, Style,
    Colors, False);
end;

procedure ButtonCaption(Index: Integer; const Text: String);
begin
  Caption(Index, Text, 0, 110, 34, 10, fsBoldBit, saCenter, ButtonColors);
end;

function NoAccel(S: String): String;
begin
  Result := S;
  StringChangeEx(Result, '&', '', True);
end;

{ Mirrors the wizard's own (hidden) buttons: caption, visibility, enabled state. }
procedure SyncButton(Index: Integer; Button: TButton);
begin
  ButtonCaption(Index, NoAccel(Button.Caption));
  SetImgEnabled(Wnd, Index, Button.Enabled);
  SetImgVisible(Wnd, Index, Button.Visible);
end;

procedure SyncWizard;
var
  Colors: TCaptionColors;
begin
  SkinorFillColors(Colors, clWhite, 255);
  SetImgText(Wnd, -1, WizardForm.PageNameLabel.Caption, 236, 8, 440, 30, saNear, saCenter,
    SkinFont, 15, fsBoldBit, Colors, False);
  SkinorFillColors(Colors, clWhite, 190);
  SetImgText(Wnd, Subtitle, WizardForm.PageDescriptionLabel.Caption, 0, 0, 440, 20, saNear,
    saCenter, SkinFont, 9.5, 0, Colors, False);
  SyncButton(BackBtn, WizardForm.BackButton);
  SyncButton(NextBtn, WizardForm.NextButton);
  SyncButton(CancelBtn, WizardForm.CancelButton);
  ApplyChanges(Wnd);
end;

procedure ButtonClick(W: HWND; Index: Integer);
begin
  if Index = BackBtn then
    WizardForm.BackButton.OnClick(WizardForm.BackButton)
  else if Index = NextBtn then
    WizardForm.NextButton.OnClick(WizardForm.NextButton)
  else if (Index = CancelBtn) or (Index = CloseBtn) then
    WizardForm.Close;
end;

procedure ThemeClick(W: HWND; Index: Integer);
var
  I: Integer;
  Names: array[0..2] of String;
begin
  Names[0] := 'bg_ocean.png';
  Names[1] := 'bg_forest.png';
  Names[2] := 'bg_ember.png';
  { Radio buttons are not grouped by the DLL: the script unchecks the others. }
  for I := 0 to 2 do begin
    SetImgChecked(Wnd, Themes[I], Themes[I] = Index);
    if Themes[I] = Index then
      SetBGImage(Wnd, Pic(Names[I]), 0, 0, FormWidth, FormHeight, smNatural, True, 1.0, 0);
  end;
  ApplyChanges(Wnd);
end;

procedure ExtractPictures;
begin
  ExtractTemporaryFile('bg_ocean.png');
  ExtractTemporaryFile('bg_forest.png');
  ExtractTemporaryFile('bg_ember.png');
  ExtractTemporaryFile('button.png');
  ExtractTemporaryFile('button_primary.png');
  ExtractTemporaryFile('close.png');
  ExtractTemporaryFile('check.png');
  ExtractTemporaryFile('radio.png');
  ExtractTemporaryFile('logo.png');
  ExtractTemporaryFile('badge.png');
end;

{ The stock wizard frame goes; the page content stays, on a card in the skin. }
procedure ReshapeWizard;
begin
  WizardForm.BorderStyle := bsNone;
  WizardForm.ClientWidth := FormWidth;
  WizardForm.ClientHeight := FormHeight;
  WizardForm.Position := poScreenCenter;
  WizardForm.InnerNotebook.Parent := WizardForm;
  WizardForm.InnerNotebook.SetBounds(240, 80, 464, 262);
  WizardForm.OuterNotebook.Hide;
  WizardForm.Bevel.Hide;
  { The wizard shows its own buttons on every page: they move out of sight instead, and keep
    working from the keyboard (Enter, Esc). }
  WizardForm.BackButton.Top := -100;
  WizardForm.NextButton.Top := -100;
  WizardForm.CancelButton.Top := -100;
end;

{ GDI+ draws captions only in a font family it finds: Liberation Sans under Wine (which does
  not offer its own faces to GDI+), Segoe UI on Windows. }
procedure ChooseFont;
begin
  if FontExists('Liberation Sans') then
    SkinFont := 'Liberation Sans'
  else if FontExists('Segoe UI') then
    SkinFont := 'Segoe UI'
  else
    SkinFont := 'Arial';
end;

procedure BuildSkin;
var
  Hand: Longword;
  Click: Longword;
  I: Integer;
  Labels: array[0..2] of String;
begin
  Hand := SkinorCursor(IDC_HAND);
  Click := CreateCallback(@ButtonClick);
  SkinorStateColors(ButtonColors, $F5F0EA, $80E6FF, $C8C0B8, $857A70);
  SkinorStateColors(ToggleColors, $E9DED8, clWhite, $D0B4A0, $807268);
  SkinorFillColors(LabelColors, $B4A89C, 255);

  Wnd := WizardForm.Handle;
  AttachSkinor(Wnd, True, $18120D);
  SetBGImage(Wnd, Pic('bg_ocean.png'), 0, 0, FormWidth, FormHeight, smNatural, True, 1.0, 0);

  Subtitle := Layer('', 236, 36, 440, 20, ikImage, True, 1.0, 0);
  CloseBtn := Layer(Pic('close.png'), FormWidth - 38, 10, 0, 0, ikButton, True, 1.0, Hand);
  SetImgEvents(Wnd, CloseBtn, Click);

  I := Layer(Pic('logo.png'), 54, 78, 0, 0, ikImage, True, 1.0, 0);
  I := Layer('', 20, 198, 180, 20, ikImage, True, 1.0, 0);
  Caption(I, 'OPTIONS', 0, 180, 20, 8, fsBoldBit, saNear, LabelColors);
  ReadmeBox := Layer(Pic('check.png'), 16, 218, 0, 0, ikCheckBox, True, 1.0, Hand);
  Caption(ReadmeBox, 'Install the README', 28, 170, 24, 9.5, 0, saNear, ToggleColors);
  SetImgChecked(Wnd, ReadmeBox, True);

  I := Layer('', 20, 252, 180, 20, ikImage, True, 1.0, 0);
  Caption(I, 'THEME', 0, 180, 20, 8, fsBoldBit, saNear, LabelColors);
  Labels[0] := 'Ocean';
  Labels[1] := 'Forest';
  Labels[2] := 'Ember';
  for I := 0 to 2 do begin
    Themes[I] := Layer(Pic('radio.png'), 16, 272 + I * 25, 0, 0, ikRadio, True, 1.0, Hand);
    Caption(Themes[I], Labels[I], 28, 170, 24, 9.5, 0, saNear, ToggleColors);
    SetImgEvents(Wnd, Themes[I], CreateCallback(@ThemeClick));
  end;
  SetImgChecked(Wnd, Themes[0], True);

  { A faded picture, and a button that is always disabled. }
  Layer(Pic('badge.png'), 20, 375, 0, 0, ikImage, True, 0.55, 0);
  HelpBtn := Layer(Pic('button.png'), 240, 372, 0, 0, ikButton, False, 1.0, Hand);
  ButtonCaption(HelpBtn, 'Help');

  BackBtn := Layer(Pic('button.png'), 354, 372, 0, 0, ikButton, True, 1.0, Hand);
  NextBtn := Layer(Pic('button_primary.png'), 472, 372, 0, 0, ikButton, True, 1.0, Hand);
  CancelBtn := Layer(Pic('button.png'), 594, 372, 0, 0, ikButton, True, 1.0, Hand);
  SetImgEvents(Wnd, BackBtn, Click);
  SetImgEvents(Wnd, NextBtn, Click);
  SetImgEvents(Wnd, CancelBtn, Click);
end;

procedure InitializeWizard;
begin
  ExtractPictures;
  ChooseFont;
  ReshapeWizard;
  BuildSkin;
  SyncWizard;
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  SyncWizard;
end;

procedure CancelButtonClick(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  Confirm := False;
end;

procedure DeinitializeSetup;
begin
  SkinorTeardown(Wnd, LayerCount);
end;

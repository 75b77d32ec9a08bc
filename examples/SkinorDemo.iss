; A skinned Inno Setup wizard: every element of the window is drawn by Skinor.dll.
; In the release package, compile it in this folder with the Inno Setup 6 compiler:
;   ISCC SkinorDemo.iss
; Elsewhere, say where the DLL and the pictures are:
;   ISCC /DSkinorDll=path\to\Skinor.dll /DSkinorPictures=path\to\pictures SkinorDemo.iss
;
; What it shows: the include's wizard recipe (SkinorWizard: the pages on a card, the stock
; buttons mirrored by skinned ones), a background that the script swaps (a radio group kept
; exclusive by SkinorRadioGroup), a disabled button, a check box read at install time,
; captions whose colour follows the pointer state, labels and a faded badge that let the
; window be dragged from them, and pictures laid out at 96 dpi and scaled with the wizard
; (the @1.5x and @2x files are taken on high dpi screens).

; Where the DLL and the pictures are: as the release package lays them out (Skinor.dll one
; folder up, the pictures in pictures\ beside this script) unless the command line says.
#ifndef SkinorDll
  #define SkinorDll AddBackslash(SourcePath) + "..\Skinor.dll"
#endif
#ifndef SkinorPictures
  #define SkinorPictures AddBackslash(SourcePath) + "pictures"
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
Source: "{#SkinorPictures}\bg_*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\button*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\close*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\check*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\radio*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\logo*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\badge*.png"; Flags: dontcopy
Source: "{#SourcePath}\..\README.md"; DestDir: "{app}"; Check: WantsReadme

[Code]
var
  Wnd: HWND;
  ReadmeBox: Integer;
  Themes: array[0..2] of Integer;
  ButtonColors, ToggleColors, LabelColors, TitleColors, SubColors: TCaptionColors;

function WantsReadme: Boolean;
begin
  Result := GetImgChecked(Wnd, ReadmeBox);
end;

{ A push button with a caption; Back, Next and Cancel get theirs from the wizard. }
function Button(const Name: String; Left: Integer; Enabled: Boolean;
  const Text: String): Integer;
begin
  Result := SkinorLayer(Wnd, Name, Left, 372, ikButton, Enabled, SkinorCursor(IDC_HAND));
  SkinorCaption(Wnd, Result, Text, 0, 0, 110, 34, saCenter, 10, fsBoldBit, ButtonColors);
end;

function Toggle(const Name: String; Top: Integer; Kind: Byte; const Text: String): Integer;
begin
  Result := SkinorLayer(Wnd, Name, 16, Top, Kind, True, SkinorCursor(IDC_HAND));
  SkinorCaption(Wnd, Result, Text, 28, 0, 170, 24, saNear, 9.5, 0, ToggleColors);
end;

procedure ThemeClick(W: HWND; Index: Integer);
var
  I: Integer;
  Names: array[0..2] of String;
begin
  Names[0] := 'bg_ocean.png';
  Names[1] := 'bg_forest.png';
  Names[2] := 'bg_ember.png';
  for I := 0 to 2 do
    if Themes[I] = Index then
      SkinorBackground(Wnd, Names[I], WizardForm.ClientWidth, WizardForm.ClientHeight);
  ApplyChanges(Wnd);
end;

procedure InitializeWizard;
var
  I: Integer;
  Names: array[0..2] of String;
begin
  SkinorStateColors(ButtonColors, $F5F0EA, $80E6FF, $C8C0B8, $857A70);
  SkinorStateColors(ToggleColors, $E9DED8, clWhite, $D0B4A0, $807268);
  SkinorFillColors(LabelColors, $B4A89C, 255);
  SkinorFillColors(TitleColors, clWhite, 255);
  SkinorFillColors(SubColors, clWhite, 190);

  { The form, its background and the card the wizard's pages show on. }
  Wnd := SkinorWizard(720, 420, $18120D, 'bg_ocean.png', 240, 80, 464, 262);
  SkinorWizardTitle(SkinorLabel(Wnd, '', 236, 8, 440, 30, saNear, 15, fsBoldBit, TitleColors),
    SkinorLabel(Wnd, '', 236, 36, 440, 20, saNear, 9.5, 0, SubColors));
  SkinorCloseButton(Wnd, SkinorLayer(Wnd, 'close.png', 682, 10, ikButton, True,
    SkinorCursor(IDC_HAND)));

  SkinorDecoration(Wnd, 'logo.png', 54, 78, 1.0);
  SkinorLabel(Wnd, 'OPTIONS', 20, 198, 180, 20, saNear, 8, fsBoldBit, LabelColors);
  ReadmeBox := Toggle('check.png', 218, ikCheckBox, 'Install the README');
  SetImgChecked(Wnd, ReadmeBox, True);

  SkinorLabel(Wnd, 'THEME', 20, 252, 180, 20, saNear, 8, fsBoldBit, LabelColors);
  Names[0] := 'Ocean';
  Names[1] := 'Forest';
  Names[2] := 'Ember';
  for I := 0 to 2 do begin
    Themes[I] := Toggle('radio.png', 272 + I * 25, ikRadio, Names[I]);
    SkinorOnClick(Wnd, Themes[I], @ThemeClick);
  end;
  SkinorRadioGroup(Wnd, [Themes[0], Themes[1], Themes[2]]);
  SetImgChecked(Wnd, Themes[0], True);

  { A faded badge, and a button that is always disabled. }
  SkinorDecoration(Wnd, 'badge.png', 20, 375, 0.55);
  Button('button.png', 240, False, 'Help');
  SkinorWizardButtons(Button('button.png', 354, True, ''),
    Button('button_primary.png', 472, True, ''), Button('button.png', 594, True, ''));
end;

procedure CancelButtonClick(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  Confirm := False;
end;

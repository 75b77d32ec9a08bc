; A skinned Inno Setup wizard: every element of the window is drawn by Skinor.dll.
; In the release package, compile it in this folder with the Inno Setup 6 compiler:
;   ISCC SkinorDemo.iss
; Elsewhere, say where the DLL and the pictures are:
;   ISCC /DSkinorDll=path\to\Skinor.dll /DSkinorPictures=path\to\pictures SkinorDemo.iss
;
; What it shows: the include's wizard recipe (SkinorWizard: the pages on a card, Setup's own
; Back, Next and Cancel standing in for the skinned ones), a theme chosen with a skinned radio
; group that is Setup's choice of exclusive tasks (SkinorBindTasks) and swaps the background,
; a skinned check box that is a task too (SkinorBindTask), a disabled button, captions whose
; colour follows the pointer state, labels and a faded badge that let the window be dragged
; from them, English and German, Setup's exit question in the skin (SkinorMsgBoxLook), and
; pictures laid out at 96 dpi and scaled with the wizard (the @1.5x and @2x files are taken on
; high dpi screens).
;
; The skin is a view of Setup: Tab goes through its elements in reading order (a focus frame
; shows where), Space, the arrows and the mnemonics work, the stock Select Tasks page shows
; and changes the same choices, and the command line chooses them without the wizard:
;   SkinorDemoSetup.exe /VERYSILENT /TASKS="forest"          (Forest, no README)
;   SkinorDemoSetup.exe /SAVEINF=choices.inf                 (then /LOADINF=choices.inf)
; The installation writes theme.ini with the theme and, if chosen, the README. The uninstaller
; is skinned too (SkinorUninstaller): its progress form in the installed theme, with the
; DLL and the pictures it needs installed into the application folder, and nothing of them
; left there afterwards; run from Windows' list of programs, it asks its confirmation and says
; its final message in the skin's boxes.

; Where the DLL and the pictures are: as the release package lays them out (Skinor.dll one
; folder up, the pictures in pictures\ beside this script) unless the command line says.
#ifndef SkinorDll
  #define SkinorDll AddBackslash(SourcePath) + "..\Skinor.dll"
#endif
#ifndef SkinorPictures
  #define SkinorPictures AddBackslash(SourcePath) + "pictures"
#endif
; The uninstaller gets the skin too: the include installs Skinor.dll into {app} for it.
#define SkinorUninstaller
#include "..\Skinor.iss"

[Setup]
AppName=Skinor Demo
AppVersion=1.0
AppPublisher=Skinor
; {autopf} would be {userpf} here, which Wine does not know.
DefaultDirName={localappdata}\Programs\Skinor Demo
DisableWelcomePage=no
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
OutputBaseFilename=SkinorDemoSetup
WizardStyle=classic
ShowLanguageDialog=no

[Languages]
Name: "en"; MessagesFile: "compiler:Default.isl"
Name: "de"; MessagesFile: "compiler:Languages\German.isl"

; The skin's captions. A '&' marks the mnemonic: the stock controls standing in for the
; skin's choices keep it (Alt and the letter), the skin shows the caption without it.
[CustomMessages]
en.Options=OPTIONS
en.Readme=Install t&he README
en.Theme=THEME
en.ThemeGroup=Theme:
en.Ocean=&Ocean
en.Forest=Fore&st
en.Ember=E&mber
en.Help=Help
de.Options=OPTIONEN
de.Readme=&Liesmich installieren
de.Theme=DESIGN
de.ThemeGroup=Design:
de.Ocean=&Ozean
de.Forest=W&ald
de.Ember=&Glut
de.Help=Hilfe

; The choices the skin shows: the README is a task, and so is the theme, one of three.
[Tasks]
Name: readme; Description: "{cm:Readme}"
Name: ocean; Description: "{cm:Ocean}"; GroupDescription: "{cm:ThemeGroup}"; Flags: exclusive
Name: forest; Description: "{cm:Forest}"; GroupDescription: "{cm:ThemeGroup}"; Flags: exclusive unchecked
Name: ember; Description: "{cm:Ember}"; GroupDescription: "{cm:ThemeGroup}"; Flags: exclusive unchecked

[Files]
Source: "{#SkinorPictures}\bg_*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\button*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\close*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\check*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\radio*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\logo*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\badge*.png"; Flags: dontcopy
Source: "{#SourcePath}\..\README.md"; DestDir: "{app}"; Tasks: readme
; The pictures of the uninstaller's skin: the uninstaller has no [Files] to extract them from.
Source: "{#SkinorPictures}\bg_*.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#SkinorPictures}\button.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#SkinorPictures}\button@*.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#SkinorPictures}\logo*.png"; DestDir: "{#SkinorUninstallerFolder}"

[INI]
Filename: "{app}\theme.ini"; Section: "Theme"; Key: "Name"; String: "Ocean"; Tasks: ocean
Filename: "{app}\theme.ini"; Section: "Theme"; Key: "Name"; String: "Forest"; Tasks: forest
Filename: "{app}\theme.ini"; Section: "Theme"; Key: "Name"; String: "Ember"; Tasks: ember

; The uninstaller removes [INI] entries, not the files they made.
[UninstallDelete]
Type: files; Name: "{app}\theme.ini"

[Code]
var
  Wnd: HWND;
  ReadmeBox: Integer;
  Themes: array[0..2] of Integer;
  ButtonColors, ToggleColors, LabelColors, TitleColors, SubColors: TCaptionColors;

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

{ The theme's background, whenever a theme becomes the chosen one: a click on the skin,
  the keyboard, the stock Select Tasks page, /TASKS= or /LOADINF. }
procedure ThemeChosen(W: HWND; Index: Integer);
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
  SkinorLabel(Wnd, CustomMessage('Options'), 20, 198, 180, 20, saNear, 8, fsBoldBit,
    LabelColors);
  { The check box is task readme; checked, as its [Tasks] entry. }
  ReadmeBox := Toggle('check.png', 218, ikCheckBox, CustomMessage('Readme'));
  SetImgChecked(Wnd, ReadmeBox, True);
  SkinorBindTask(Wnd, ReadmeBox, 'readme');

  SkinorLabel(Wnd, CustomMessage('Theme'), 20, 252, 180, 20, saNear, 8, fsBoldBit,
    LabelColors);
  Names[0] := CustomMessage('Ocean');
  Names[1] := CustomMessage('Forest');
  Names[2] := CustomMessage('Ember');
  for I := 0 to 2 do
    Themes[I] := Toggle('radio.png', 272 + I * 25, ikRadio, Names[I]);
  { The radio group is the three exclusive tasks; Ocean is the one checked by default. }
  SetImgChecked(Wnd, Themes[0], True);
  for I := 0 to 2 do
    SkinorOnClick(Wnd, Themes[I], @ThemeChosen);
  SkinorBindTasks(Wnd, [Themes[0], Themes[1], Themes[2]], ['ocean', 'forest', 'ember']);

  { A faded badge, and a button that is always disabled. }
  SkinorDecoration(Wnd, 'badge.png', 20, 375, 0.55);
  Button('button.png', 240, False, CustomMessage('Help'));
  SkinorWizardButtons(Button('button.png', 354, True, ''),
    Button('button_primary.png', 472, True, ''), Button('button.png', 594, True, ''));

  { Questions in the skin: Setup's exit question (Cancel, Esc, the close cross) too. }
  SkinorMsgBoxLook('button.png', ButtonColors, $2A2019, $F5F0EA, $E8A048, '');
end;

{ The uninstaller's questions in the skin, as the wizard's: Windows' list of programs runs
  it with the include's marker, and the include asks its confirmation and says its final
  message in this look. }
function InitializeUninstall: Boolean;
begin
  Result := True;
  SkinorStateColors(ButtonColors, $F5F0EA, $80E6FF, $C8C0B8, $857A70);
  SkinorMsgBoxLook('button.png', ButtonColors, $2A2019, $F5F0EA, $E8A048, '');
end;

{ The uninstaller's progress form in the theme the user installed (theme.ini, read before
  the uninstaller removes it), laid out as the wizard: the page with its progress bar on the
  card, the title above it, the stock Cancel (which the uninstaller keeps disabled) on the
  skinned one. Inno Setup 6 ends the skin, unloads the DLL and deletes it by itself. }
procedure InitializeUninstallProgressForm;
var
  Theme: String;
  Form: HWND;
begin
  SkinorStateColors(ButtonColors, $F5F0EA, $80E6FF, $C8C0B8, $857A70);
  SkinorFillColors(TitleColors, clWhite, 255);
  SkinorFillColors(SubColors, clWhite, 190);
  Theme := Lowercase(GetIniString('Theme', 'Name', 'Ocean', ExpandConstant('{app}\theme.ini')));
  if (Theme <> 'forest') and (Theme <> 'ember') then
    Theme := 'ocean';
  Form := SkinorUninstallForm(720, 420, $18120D, 'bg_' + Theme + '.png', 240, 80, 464, 262);
  if Form = 0 then
    Exit;
  SkinorWizardTitle(SkinorLabel(Form, '', 236, 8, 440, 30, saNear, 15, fsBoldBit, TitleColors),
    SkinorLabel(Form, '', 236, 36, 440, 20, saNear, 9.5, 0, SubColors));
  SkinorDecoration(Form, 'logo.png', 54, 78, 1.0);
  Wnd := Form;
  SkinorUninstallButtons(Button('button.png', 594, True, ''));
end;

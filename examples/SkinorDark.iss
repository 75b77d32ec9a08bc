; A third example of the include's toolkit: one skin in a dark and a light set of pictures
; and colours, the set chosen by Windows' app theme (SkinorThemeIsDark, SkinorThemed,
; SkinorThemeColor), and the wizard's own pages themed in the skin's colours
; (SkinorCardTheme): a dark card with light text, or a white one with dark text, and Setup's
; exit question on the card's colours (SkinorMsgBoxLook). In Windows' high-contrast mode the
; skin steps aside and the stock wizard shows in the user's colours. The wizard fades in and
; out (SkinorFade) unless Windows' animations are off. The uninstaller is skinned in the
; same set (SkinorUninstaller): Windows' list of programs runs it with the include's marker,
; so that it asks its confirmation and says its final message in the skin's boxes too.
; In the release package, compile it in this folder with the Inno Setup 6 compiler:
;   ISCC SkinorDark.iss
; Elsewhere, say where the DLL and the pictures are:
;   ISCC /DSkinorDll=path\to\Skinor.dll /DSkinorPictures=path\to\pictures SkinorDark.iss
; Command line: /SKINTHEME=dark or /SKINTHEME=light takes that set whatever Windows says;
; /LANG=german shows the wizard in German; /pause=MS waits MS milliseconds after each
; installed file (to watch the bar); /e2elog=FILE logs what happens, for the end-to-end test.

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
AppName=Skinor Dark
AppVersion=1.0
AppPublisher=Skinor
DefaultDirName={localappdata}\Programs\Skinor Dark
DisableProgramGroupPage=yes
DisableWelcomePage=no
PrivilegesRequired=lowest
OutputBaseFilename=SkinorDarkSetup
WizardStyle=modern
; The language of the user's Windows, without asking; /LANG= chooses another.
ShowLanguageDialog=auto

[Languages]
Name: "english"; MessagesFile: "compiler:Default.isl"
Name: "german"; MessagesFile: "compiler:Languages\German.isl"

[CustomMessages]
english.ThemeDark=Dark theme
english.ThemeLight=Light theme
english.ThemeHint=As Windows' app mode says. /SKINTHEME=light or dark chooses.
english.CopyReadme=Copy the read-me
english.CopyExample=Copy this example's script
german.ThemeDark=Dunkles Design
german.ThemeLight=Helles Design
german.ThemeHint=Wie der App-Modus von Windows. /SKINTHEME=light oder dark legt es fest.
german.CopyReadme=Die Liesmich-Datei kopieren
german.CopyExample=Das Skript dieses Beispiels kopieren

[Tasks]
Name: "readme"; Description: "{cm:CopyReadme}"
Name: "example"; Description: "{cm:CopyExample}"; Flags: unchecked

[Files]
; Each picture in two sets: name.png (light) and name-dark.png, each with its @1.5x and @2x.
Source: "{#SkinorPictures}\dusk_*.png"; Flags: dontcopy
; The uninstaller's skin, both sets: it has no [Files] to extract them from.
Source: "{#SkinorPictures}\dusk_bg*.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#SkinorPictures}\dusk_button.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#SkinorPictures}\dusk_button@*.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#SkinorPictures}\dusk_button-dark*.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#SkinorPictures}\dusk_mark*.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#SourcePath}\..\README.md"; DestDir: "{app}"; Tasks: readme; AfterInstall: Pause
Source: "{#SourcePath}\SkinorDark.iss"; DestDir: "{app}"; Tasks: example; AfterInstall: Pause
Source: "{#SourcePath}\..\Skinor.iss"; DestDir: "{app}"; AfterInstall: Pause
Source: "{#SourcePath}\..\SkinorApi.iss"; DestDir: "{app}"; AfterInstall: Pause

[Code]
const
  { The card's surface: the colour of the rounded card in dusk_bg.png and dusk_bg-dark.png,
    which the stock pages fill (tools/pictures.cpp draws them with the same colours). }
  CardLight = $FFFFFF;
  CardDark  = $30211A;

procedure Note(const S: String);
begin
  if ExpandConstant('{param:e2elog}') <> '' then
    SaveStringToFile(ExpandConstant('{param:e2elog}'), S + #13#10, True);
end;

procedure Pause;
begin
  Sleep(StrToIntDef(ExpandConstant('{param:pause|0}'), 0));
end;

{ A push button with the hand cursor; Back, Next and Cancel get their captions from the
  wizard. }
function Button(Wnd: HWND; const Name: String; Left: Integer;
  var Colors: TCaptionColors): Integer;
begin
  Result := SkinorLayer(Wnd, SkinorThemed(Name), Left, 372, ikButton, True,
    SkinorCursor(IDC_HAND));
  SkinorCaption(Wnd, Result, '', 0, 0, 110, 34, saCenter, 10, fsBoldBit, Colors);
end;

var
  Plain, Primary, Title, Muted: TCaptionColors;

{ The skin's colours, light or dark; every text colour reads at 4.5:1 or more on what lies
  beneath it. The stock pages in the skin's colours and the captions' face. }
procedure SkinColors;
begin
  SkinorStateColors(Plain, SkinorThemeColor($30251E, $F0EAE6), SkinorThemeColor($E06F2F,
    $FFFFFF), SkinorThemeColor($30251E, $DDD6D0), SkinorThemeColor($A89C90, $786A5E));
  SkinorStateColors(Primary, clWhite, clWhite, $F0E8E0, SkinorThemeColor($7D6E62, $786A5E));
  SkinorFillColors(Title, SkinorThemeColor($30251E, $F0EAE6), 255);
  SkinorFillColors(Muted, SkinorThemeColor($5E4E42, $B8ADA0), 255);
end;

procedure CardColors;
begin
  SkinorCardTheme(SkinorThemeColor(CardLight, CardDark), SkinorThemeColor($30251E, $F0EAE6),
    SkinorThemeColor($E06F2F, $FF9B5B), SkinorFace, 9);
end;

procedure InitializeWizard;
var
  Wnd: HWND;
  Theme: String;
begin
  SkinColors;
  Wnd := SkinorWizard(720, 420, SkinorThemeColor($F3EFEB, $1A120B),
    SkinorThemed('dusk_bg.png'), 240, 80, 464, 262);
  CardColors;

  SkinorWizardTitle(SkinorLabel(Wnd, '', 236, 14, 440, 30, saNear, 15, fsBoldBit, Title),
    SkinorLabel(Wnd, '', 236, 42, 440, 20, saNear, 9.5, 0, Muted));
  SkinorCloseButton(Wnd, SkinorLayer(Wnd, SkinorThemed('dusk_close.png'), 682, 12, ikButton,
    True, SkinorCursor(IDC_HAND)));
  SkinorDecoration(Wnd, SkinorThemed('dusk_mark.png'), 62, 84, 1.0);
  SkinorLabel(Wnd, 'Skinor Dark', 20, 196, 180, 28, saCenter, 14, fsBoldBit, Title);
  if SkinorThemeIsDark then
    Theme := CustomMessage('ThemeDark')
  else
    Theme := CustomMessage('ThemeLight');
  SkinorLabel(Wnd, Theme, 20, 226, 180, 20, saCenter, 9.5, 0, Muted);
  SkinorLabel(Wnd, CustomMessage('ThemeHint'), 24, 252, 172, 48, saCenter, 8, 0, Muted);
  SkinorWizardButtons(Button(Wnd, 'dusk_button.png', 354, Plain),
    Button(Wnd, 'dusk_button_primary.png', 472, Primary),
    Button(Wnd, 'dusk_button.png', 594, Plain));
  { Questions on the card's colours (clNone), with the skin's buttons: Setup's exit question
    too. }
  SkinorMsgBoxLook(SkinorThemed('dusk_button.png'), Plain, clNone, clNone, clNone, '');
  { In when it shows, out when it closes; not when Windows' animations are off. }
  SkinorFade(WizardForm, 200);
  Note(Format('theme dark %d skinned %d', [Ord(SkinorThemeIsDark), Ord(Wnd <> 0)]));
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  Note(Format('page %d', [CurPageID]));
end;

procedure CurInstallProgressChanged(CurProgress, MaxProgress: Integer);
begin
  if MaxProgress > 0 then
    Note(Format('progress %d', [CurProgress * 100 div MaxProgress]));
end;

{ The uninstaller in the same set (Windows' app theme, or /SKINTHEME=). Its boxes first: the
  confirmation and the final message the uninstall command has the include ask in the
  skin, on the card's colours. }
function InitializeUninstall: Boolean;
begin
  Result := True;
  SkinColors;
  { The card's colours by name: its theme waits for the progress form. }
  SkinorMsgBoxLook(SkinorThemed('dusk_button.png'), Plain, SkinorThemeColor(CardLight,
    CardDark), SkinorThemeColor($30251E, $F0EAE6), SkinorThemeColor($E06F2F, $FF9B5B), '');
end;

{ The progress form laid out as the wizard: the page with its bar on the card, the title
  above it, the mark, the stock Cancel (which the uninstaller keeps disabled) on the skinned
  one. Inno Setup 6 ends the skin, unloads the DLL and deletes it by itself. }
procedure InitializeUninstallProgressForm;
var
  Wnd: HWND;
begin
  Wnd := SkinorUninstallForm(720, 420, SkinorThemeColor($F3EFEB, $1A120B),
    SkinorThemed('dusk_bg.png'), 240, 80, 464, 262);
  if Wnd = 0 then
    Exit;
  CardColors;
  SkinorWizardTitle(SkinorLabel(Wnd, '', 236, 14, 440, 30, saNear, 15, fsBoldBit, Title),
    SkinorLabel(Wnd, '', 236, 42, 440, 20, saNear, 9.5, 0, Muted));
  SkinorDecoration(Wnd, SkinorThemed('dusk_mark.png'), 62, 84, 1.0);
  SkinorLabel(Wnd, 'Skinor Dark', 20, 196, 180, 28, saCenter, 14, fsBoldBit, Title);
  SkinorUninstallButtons(Button(Wnd, 'dusk_button.png', 594, Plain));
end;

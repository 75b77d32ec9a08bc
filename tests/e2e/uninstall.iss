; The include in the uninstaller: Setup installs Skinor.dll and the skin's pictures into the
; application folder, and the uninstaller skins its progress form with them (background,
; title, the page on a card, a skinned Cancel that the stock one stands in for, in Inno Setup 6
; a skinned progress bar that follows the stock one), then ends the
; skin, unloads the DLL and deletes it. The same script for every host: it calls
; SkinorUninstallStep and SkinorEnd itself, as Inno Setup 5.6 needs (in Inno Setup 6 the
; include has run them already; the second calls change nothing). The test's lines go to the
; uninstaller's own log (/LOG). Setup writes the uninstall command with the include's marker
; (SkinorUninstallCommand), so that the uninstaller asks and says its final message in the
; skin's boxes (their look declared in InitializeUninstall). /e2ehold=<file>: the
; uninstaller waits with its form shown while the file exists, so that the test can look
; at it. /e2ehc=1 turns Windows'
; high-contrast mode on for the uninstaller's process first (through the test DLL
; HighContrastDll, which it copies to its temporary folder): the skin steps aside.
#ifndef HighContrastDll
  #error compile with /DHighContrastDll=path\to\e2e_highcontrast.dll
#endif
#define SkinorUninstaller
#include "..\..\Skinor.iss"

[Setup]
AppName=Skinor E2E Uninstall
AppVersion=1
DefaultDirName={tmp}\skinor-e2e-uninstall
PrivilegesRequired=lowest
DisableProgramGroupPage=yes
DisableWelcomePage=yes

[Files]
Source: "{#SourcePath}\uninstall.iss"; DestDir: "{app}"; DestName: "notes.txt"
Source: "{#SkinorPictures}\e2e_bg.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#SkinorPictures}\e2e_button.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#SkinorPictures}\progress*.png"; DestDir: "{#SkinorUninstallerFolder}"
Source: "{#HighContrastDll}"; DestDir: "{app}"; DestName: "e2e_highcontrast.dll"

[Code]
type
  TMessage = record
    Wnd, Msg, WParam, LParam, Time, X, Y: Longword;
  end;

function PeekMessage(var Msg: TMessage; Wnd: HWND; First, Last, Remove: Longword): Boolean;
  external 'PeekMessageW@user32.dll stdcall';
function TranslateMessage(var Msg: TMessage): Boolean;
  external 'TranslateMessage@user32.dll stdcall';
function DispatchMessage(var Msg: TMessage): Longword;
  external 'DispatchMessageW@user32.dll stdcall';

function E2eHighContrastOn: Boolean;
  external 'E2eHighContrastOn@{tmp}\e2e_highcontrast.dll stdcall uninstallonly delayload';

var
  Wnd: HWND;
  Held: Boolean;

{ The test DLL loads from the uninstaller's temporary folder, which the uninstaller empties
  after it has unloaded it: the copy in the application folder goes as every file. }
function InitializeUninstall: Boolean;
var
  Box: TCaptionColors;
begin
  Result := True;
  { The boxes' look, for the confirmation and the final message the uninstall command
    (/SILENT with the include's marker) has the include ask in the skin. }
  SkinorStateColors(Box, clWhite, clYellow, clSilver, $E0E0E0);
  SkinorMsgBoxLook('e2e_button.png', Box, $302010, clWhite, $C07030, '');
  if ExpandConstant('{param:e2ehc|0}') = '1' then begin
    FileCopy(ExpandConstant('{app}\e2e_highcontrast.dll'),
      ExpandConstant('{tmp}\e2e_highcontrast.dll'), False);
    Log(Format('e2e: high contrast %d', [Ord(E2eHighContrastOn)]));
  end;
end;

procedure InitializeUninstallProgressForm;
var
  Title, Cancel: TCaptionColors;
begin
  SkinorFillColors(Title, clWhite, 255);
  SkinorStateColors(Cancel, clWhite, clYellow, clSilver, $E0E0E0);
  Wnd := SkinorUninstallForm(480, 320, $302010, 'e2e_bg.png', 20, 70, 440, 170);
  Log(Format('e2e: uninstall form skinned %d', [Ord(Wnd <> 0)]));
  if Wnd = 0 then
    Exit;
  SkinorWizardTitle(SkinorLabel(Wnd, '', 20, 14, 440, 28, saNear, 14, fsBoldBit, Title),
    SkinorLabel(Wnd, '', 20, 42, 440, 20, saNear, 9, 0, Title));
  SkinorUninstallButtons(SkinorButton(Wnd, 'e2e_button.png', 360, 260, '', Cancel));
  SkinorCardTheme($F4EEE8, $302010, $C07030, '', 0);
#if Ver >= 0x06000000
  { The skinned bar follows the form's own (Inno Setup 6: a timer). }
  Log(Format('e2e: progress bar %d', [SkinorProgressBar(Wnd, 'progress_track.png',
    'progress.png', 20, 276, -1)]));
#endif
end;

{ Keeps the form on the screen, its messages flowing, while the test's file exists. }
procedure Hold;
var
  Msg: TMessage;
  Path: String;
begin
  Path := ExpandConstant('{param:e2ehold}');
  if (Path = '') or Held then
    Exit;
  Held := True;
  { Setup's bar at 60 %, where the skinned one follows it. }
  UninstallProgressForm.ProgressBar.Max := 100;
  UninstallProgressForm.ProgressBar.Position := 60;
  Log('e2e: holding');
  while FileExists(Path) do begin
    while PeekMessage(Msg, 0, 0, 0, 1 { PM_REMOVE }) do begin
      TranslateMessage(Msg);
      DispatchMessage(Msg);
    end;
    Sleep(30);
  end;
end;

procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  if CurUninstallStep = usUninstall then
    Hold;
  SkinorUninstallStep(CurUninstallStep);
end;

procedure CurStepChanged(CurStep: TSetupStep);
begin
  SkinorUninstallCommand(CurStep);
end;

procedure DeinitializeUninstall;
begin
  SkinorEnd;
end;

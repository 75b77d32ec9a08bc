; The card in the skin's colours: the include's wizard recipe with SkinorCardTheme over every
; stock page (licence, information before and after, user information, folder, components
; and types, start menu folder, tasks, ready, installing, finished with a run list), a
; custom page made before the theme and one made after it, the skin's picture for Windows'
; app theme (SkinorThemed) and text colours too faint for their surface, which the card
; corrects. /e2ehc=1 turns Windows' high-contrast mode on for this process first (through
; the test DLL HighContrastDll): the skin steps aside. Logs what the driver checks.
#ifndef HighContrastDll
  #error compile with /DHighContrastDll=path\to\e2e_highcontrast.dll
#endif
#include "..\..\Skinor.iss"

[Setup]
AppName=Skinor E2E Card
AppVersion=1
DefaultDirName={tmp}\skinor-e2e-card
DefaultGroupName=Skinor E2E Card
AllowNoIcons=yes
Uninstallable=no
PrivilegesRequired=lowest
DisableWelcomePage=no
DisableFinishedPage=no
DisableProgramGroupPage=no
DisableDirPage=no
DisableReadyPage=no
UserInfoPage=yes
LicenseFile={#SourcePath}\card_license.rtf
InfoBeforeFile={#SourcePath}\card_info.txt
InfoAfterFile={#SourcePath}\card_info.txt
WizardStyle=classic

[Types]
Name: "full"; Description: "Full installation"
Name: "custom"; Description: "Custom installation"; Flags: iscustom

[Components]
Name: "main"; Description: "Main files"; Types: full custom; Flags: fixed
Name: "extra"; Description: "Extra files"; Types: full

[Tasks]
Name: "desktop"; Description: "Create a desktop shortcut"; Flags: unchecked
Name: "notes"; Description: "Open the notes"

[Files]
Source: "{#SkinorPictures}\e2e_card_bg.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_card_bg-dark.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_button.png"; Flags: dontcopy
; Names for SkinorThemed: one with a light set only, one with no other set.
Source: "{#SkinorPictures}\e2e_button.png"; DestName: "e2e_lightonly.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_button.png"; DestName: "e2e_lightonly-light.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_button.png"; DestName: "e2e_plain.png"; Flags: dontcopy
Source: "{#HighContrastDll}"; DestName: "e2e_highcontrast.dll"; Flags: dontcopy
Source: "{#SourcePath}\card_info.txt"; DestDir: "{app}"; AfterInstall: Pause
Source: "{#SourcePath}\card_license.rtf"; DestDir: "{app}"; AfterInstall: Pause
Source: "{#SourcePath}\card.iss"; DestDir: "{app}"; AfterInstall: Pause
Source: "{#SourcePath}\contrast.iss"; DestDir: "{app}"; AfterInstall: Pause

[Icons]
Name: "{group}\Notes"; Filename: "{app}\card_info.txt"

[Run]
Filename: "{app}\card_info.txt"; Description: "View the notes"; Flags: postinstall shellexec skipifsilent unchecked
Filename: "{app}\card_info.txt"; Description: "View them again"; Flags: postinstall shellexec skipifsilent unchecked

[Code]
var
  Wnd: HWND;
  Early: TInputOptionWizardPage;
  Late: TWizardPage;
  Card: TSkinorCard;

function E2eHighContrastOn: Boolean;
  external 'E2eHighContrastOn@files:e2e_highcontrast.dll stdcall delayload';

procedure Note(const S: String);
begin
  SaveStringToFile(ExpandConstant('{param:e2elog}'), S + #13#10, True);
end;

{ /e2epause=MS waits after each file, so the progress bar shows half way. }
procedure Pause;
begin
  Sleep(StrToIntDef(ExpandConstant('{param:e2epause|0}'), 0));
end;

procedure CurInstallProgressChanged(CurProgress, MaxProgress: Integer);
begin
  if MaxProgress > 0 then
    Note(Format('progress %d', [CurProgress * 100 div MaxProgress]));
end;

function InitializeSetup: Boolean;
begin
  if ExpandConstant('{param:e2ehc|0}') = '1' then
    Note(Format('high contrast hook %d', [Ord(E2eHighContrastOn)]));
  Result := True;
end;

function Button(Left: Integer): Integer;
var
  Colors: TCaptionColors;
begin
  SkinorStateColors(Colors, clWhite, clWhite, clWhite, clBlack);
  Result := SkinorLayer(Wnd, 'e2e_button.png', Left, 390, ikButton, True, 0);
  SkinorCaption(Wnd, Result, '', 0, 0, 100, 40, saCenter, 9, fsBoldBit, Colors);
end;

procedure InitializeWizard;
var
  Colors: TCaptionColors;
  Box: TNewCheckBox;
  Radio: TNewRadioButton;
  Edit: TNewEdit;
  Text: TNewStaticText;
  Themed: Boolean;
begin
  Early := CreateInputOptionPage(wpSelectTasks, 'Early page', 'Made before the card',
    'These options were made before SkinorCardTheme:', False, False);
  Early.Add('The first option');
  Early.Add('The second option');
  Early.Values[0] := True;

  Wnd := SkinorWizard(640, 440, $00FF00, SkinorThemed('e2e_card_bg.png'), 20, 64, 600, 310);
  SkinorFillColors(Colors, clWhite, 255);
  SkinorWizardTitle(SkinorLabel(Wnd, '', 20, 8, 600, 28, saNear, 12, fsBoldBit, Colors),
    SkinorLabel(Wnd, '', 20, 36, 600, 20, saNear, 8, 0, Colors));
  SkinorWizardButtons(Button(300), Button(410), Button(520));

  Note(Format('themed %s %s', [SkinorThemed('e2e_lightonly.png'), SkinorThemed('e2e_plain.png')]));

  { A first card, in a face that is not installed, then the card the pages keep: the second
    call gives every page its colours and font from what the controls had before the first. }
  if ExpandConstant('{param:e2estyled|0}') = '1' then
    WizardForm.InnerPage.Color := $203040;
  SkinorCardTheme(clWhite, clBlack, clBlue, 'Liberation Snas', 12);

  { Text too faint for either surface: the card draws it lighter (dark) or darker (light). }
  SkinorCardColors(Card, SkinorThemeColor($F0F4F8, $2A2018), SkinorThemeColor($A0A0A0,
    $6A625A), SkinorThemeColor($D07020, $F0A050));
  Card.Face := 'Liberation Sans';
  Card.Size := 9;
  Themed := SkinorCardThemeEx(Card);
  { Arguments are evaluated from right to left: the card's colours are read after the call. }
  Note(Format('theme dark %d card %d surface %.6x text %.6x field %.6x fieldtext %.6x ' +
    'accent %.6x', [Ord(SkinorThemeIsDark), Ord(Themed),
    SkinorRgb(Card.Surface), SkinorRgb(Card.Text), SkinorRgb(Card.Field),
    SkinorRgb(Card.FieldText), SkinorRgb(Card.Accent)]));
  Note(Format('fonts %s %d, %s %d', [WizardForm.Font.Name, WizardForm.Font.Size,
    WizardForm.SelectDirLabel.Font.Name, WizardForm.SelectDirLabel.Font.Size]));

  { Made after the card: they take it when their page shows. }
  Late := CreateCustomPage(Early.ID, 'Late page', 'Made after the card');
  Box := TNewCheckBox.Create(Late);
  Box.Parent := Late.Surface;
  Box.Caption := 'A check box made after the card';
  Box.SetBounds(0, 0, Late.SurfaceWidth, ScaleY(20));
  Box.Checked := True;
  Radio := TNewRadioButton.Create(Late);
  Radio.Parent := Late.Surface;
  Radio.Caption := 'A radio button made after the card';
  Radio.SetBounds(0, ScaleY(28), Late.SurfaceWidth, ScaleY(20));
  Radio.Checked := True;
  Text := TNewStaticText.Create(Late);
  Text.Parent := Late.Surface;
  Text.Caption := 'A label made after the card, above an edit.';
  Text.SetBounds(0, ScaleY(60), Late.SurfaceWidth, ScaleY(16));
  Edit := TNewEdit.Create(Late);
  Edit.Parent := Late.Surface;
  Edit.Text := 'An edit made after the card';
  Edit.SetBounds(0, ScaleY(80), Late.SurfaceWidth, ScaleY(22));
end;

type
  TProbeRect = record
    Left, Top, Right, Bottom: Integer;
  end;

function SendRect(Wnd: HWND; Msg, Index: Longword; var R: TProbeRect): Integer;
  external 'SendMessageW@user32.dll stdcall';
function MapRect(From, Into: HWND; var R: TProbeRect; Points: Longword): Integer;
  external 'MapWindowPoints@user32.dll stdcall';

{ Where item Index of list List lies in the wizard's client area. }
procedure ProbeItem(const Name: String; List: TWinControl; Index: Integer);
var
  R: TProbeRect;
begin
  SendRect(List.Handle, $0198 { LB_GETITEMRECT }, Index, R);
  MapRect(List.Handle, WizardForm.Handle, R, 2);
  Note(Format('probe %s %d %d %d %d', [Name, R.Left, R.Top, R.Right - R.Left,
    R.Bottom - R.Top]));
end;

function GetClientRect(Wnd: HWND; var R: TProbeRect): Integer;
  external 'GetClientRect@user32.dll stdcall';

{ Where the client area of control C (inside its border and scroll bars) lies in the
  wizard's client area, for the driver to read its pixels. }
procedure Probe(const Name: String; C: TWinControl);
var
  R: TProbeRect;
begin
  GetClientRect(C.Handle, R);
  MapRect(C.Handle, WizardForm.Handle, R, 2);
  Note(Format('probe %s %d %d %d %d', [Name, R.Left, R.Top, R.Right - R.Left,
    R.Bottom - R.Top]));
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  if (CurPageID = wpUserInfo) and (WizardForm.UserInfoNameEdit.Text = '') then
    WizardForm.UserInfoNameEdit.Text := 'Tester';
  Note(Format('page %d next %s size %d %d border %d nexttop %d mainpanel %d apply %d', [
    CurPageID, SkinorNoPrefix(WizardForm.NextButton.Caption), WizardForm.ClientWidth,
    WizardForm.ClientHeight, Ord(WizardForm.BorderStyle), WizardForm.NextButton.Top,
    Ord(WizardForm.MainPanel.Visible), Ord(ApplyChanges(WizardForm.Handle))]));
  case CurPageID of
    wpWelcome: Probe('label', WizardForm.WelcomeLabel2);
    wpLicense: Probe('rich', WizardForm.LicenseMemo);
    wpSelectDir: Probe('label', WizardForm.SelectDirLabel);
    wpSelectTasks: ProbeItem('checklist', WizardForm.TasksList, 1);
    wpReady: Probe('memo', WizardForm.ReadyMemo);
    wpInstalling: Probe('progress', WizardForm.ProgressGauge);
    wpFinished: ProbeItem('checklist', WizardForm.RunList, 1);
  end;
  { The check box has the focus (its frame drawn around the caption): the radio button and
    the edit have none. }
  if CurPageID = Late.ID then begin
    Note(Format('late font %s %d', [TNewStaticText(Late.Surface.Controls[2]).Font.Name,
      TNewStaticText(Late.Surface.Controls[2]).Font.Size]));
    Probe('choice', TWinControl(Late.Surface.Controls[1]));
    Probe('edit', TWinControl(Late.Surface.Controls[3]));
  end;
end;

procedure CancelButtonClick(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  Confirm := False;
end;

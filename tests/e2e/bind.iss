; The include's bindings in the wizard recipe: skinned choices that are Setup's own (a task,
; exclusive tasks, a component, the setup types) and skinned choices on stock controls the
; include makes, beside a skinned button with a handler; every installed file says which
; choice was made. The script is the same for every host: it calls SkinorSync and SkinorEnd
; itself, as Inno Setup 5.6 needs (in Inno Setup 6 the include's own event handlers have
; run them already, and the second calls change nothing). Logs Setup's choices on every page.
#include "..\..\Skinor.iss"

[Setup]
AppName=Skinor E2E Bind
AppVersion=1
DefaultDirName={tmp}\skinor-e2e-bind
Uninstallable=no
PrivilegesRequired=lowest
DisableProgramGroupPage=yes
DisableFinishedPage=yes

[Types]
Name: full; Description: "Full"
Name: compact; Description: "Compact"
Name: custom; Description: "Custom"; Flags: iscustom

[Components]
Name: core; Description: "Core"; Types: full compact custom
Name: extras; Description: "Extras"; Types: full

[Tasks]
Name: notes; Description: "Notes"; Flags: unchecked
Name: red; Description: "Red"; GroupDescription: "Colour:"; Flags: exclusive
Name: blue; Description: "Blue"; GroupDescription: "Colour:"; Flags: exclusive unchecked

[Files]
Source: "{#SkinorPictures}\e2e_bg.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_button.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_toggle.png"; Flags: dontcopy
; One file per choice, named after it.
Source: "{#SourcePath}\bind.iss"; DestDir: "{app}"; DestName: "core.txt"; Components: core
Source: "{#SourcePath}\bind.iss"; DestDir: "{app}"; DestName: "extras.txt"; Components: extras
Source: "{#SourcePath}\bind.iss"; DestDir: "{app}"; DestName: "notes.txt"; Tasks: notes
Source: "{#SourcePath}\bind.iss"; DestDir: "{app}"; DestName: "red.txt"; Tasks: red
Source: "{#SourcePath}\bind.iss"; DestDir: "{app}"; DestName: "blue.txt"; Tasks: blue
Source: "{#SourcePath}\bind.iss"; DestDir: "{app}"; DestName: "box.txt"; Check: BoxChecked
Source: "{#SourcePath}\bind.iss"; DestDir: "{app}"; DestName: "one.txt"; Check: RadioChecked(0)
Source: "{#SourcePath}\bind.iss"; DestDir: "{app}"; DestName: "two.txt"; Check: RadioChecked(1)

[Code]
var
  Wnd: HWND;
  Notes, Extras, Hello: Integer;
  Types, Colours, Stock: array[0..2] of Integer;
  Box: TNewCheckBox;
  Radios: array[0..1] of TNewRadioButton;

procedure Note(const S: String);
begin
  SaveStringToFile(ExpandConstant('{param:e2elog}'), S + #13#10, True);
end;

{ Read at install time: the stock controls standing in for the skin's own choices. }
function BoxChecked: Boolean;
begin
  Result := Box.Checked;
end;

function RadioChecked(I: Integer): Boolean;
begin
  Result := Radios[I].Checked;
end;

function Toggle(Left, Top: Integer; Kind: Byte; const Text: String): Integer;
var
  Colors: TCaptionColors;
begin
  SkinorFillColors(Colors, clWhite, 255);
  Result := SkinorLayer(Wnd, 'e2e_toggle.png', Left, Top, Kind, True, 0);
  SkinorCaption(Wnd, Result, Text, 4, 0, 96, 30, saNear, 8, 0, Colors);
end;

function Button(Left, Top: Integer): Integer;
var
  Colors: TCaptionColors;
begin
  SkinorStateColors(Colors, clWhite, clWhite, clWhite, clBlack);
  Result := SkinorLayer(Wnd, 'e2e_button.png', Left, Top, ikButton, True, 0);
  SkinorCaption(Wnd, Result, '', 0, 0, 100, 40, saCenter, 9, fsBoldBit, Colors);
end;

procedure HelloClick(W: HWND; Index: Integer);
begin
  Note(Format('hello %d', [Ord((W = Wnd) and (Index = Hello))]));
end;

function Flag(B: Boolean): Integer;
begin
  Result := Ord(B);
end;

{ Setup's choices, the stock controls and the skin's layers, in one line. }
procedure Tell(const What: String);
begin
  Note(Format('%s tasks %s components %s type %s box %d radios %d%d skin %d%d%d %d%d%d %d', [
     What, WizardSelectedTasks(False), WizardSelectedComponents(False), WizardSetupType(False),
     Flag(Box.Checked), Flag(Radios[0].Checked), Flag(Radios[1].Checked),
     Flag(GetImgChecked(Wnd, Notes)), Flag(GetImgChecked(Wnd, Extras)),
     Flag(GetImgChecked(Wnd, Stock[0])), Flag(GetImgChecked(Wnd, Types[0])),
     Flag(GetImgChecked(Wnd, Types[1])), Flag(GetImgChecked(Wnd, Types[2])),
     Flag(GetImgChecked(Wnd, Colours[1]))]));
end;

procedure InitializeWizard;
begin
  { 640 x 400 design pixels: the pages on a card right of a side bar of choices. }
  Wnd := SkinorWizard(640, 400, $00FF00, 'e2e_bg.png', 300, 50, 330, 280);
  { Column A: a task, a component, the setup types. }
  Notes := Toggle(20, 20, ikCheckBox, '&Notes');
  SkinorBindTask(Wnd, Notes, 'notes');
  Extras := Toggle(20, 60, ikCheckBox, '&Extras');
  SkinorBindComponent(Wnd, Extras, 'extras');
  Types[0] := Toggle(20, 100, ikRadio, '&Full');
  Types[1] := Toggle(20, 140, ikRadio, 'Com&pact');
  Types[2] := Toggle(20, 180, ikRadio, 'C&ustom');
  SkinorBindTypes(Wnd, [Types[0], Types[1], Types[2]], ['full', 'compact', 'custom']);
  { Column B: exclusive tasks, red by default; a stock check box; two stock radio buttons,
    the second checked by the script. }
  Colours[0] := Toggle(150, 20, ikRadio, '&Red');
  Colours[1] := Toggle(150, 60, ikRadio, '&Blue');
  SetImgChecked(Wnd, Colours[0], True);
  SkinorBindTasks(Wnd, [Colours[0], Colours[1]], ['red', 'blue']);
  Stock[0] := Toggle(150, 100, ikCheckBox, 'Bo&x');
  Box := SkinorBindCheckBox(Wnd, Stock[0]);
  Stock[1] := Toggle(150, 140, ikRadio, '&One');
  Stock[2] := Toggle(150, 180, ikRadio, '&Two');
  SkinorRadioGroup(Wnd, [Stock[1], Stock[2]]);
  Radios[0] := SkinorBindRadio(Wnd, Stock[1]);
  Radios[1] := SkinorBindRadio(Wnd, Stock[2]);
  SkinorSetChecked(Wnd, Stock[2], True);
  Hello := Button(20, 230);
  SkinorSetText(Wnd, Hello, '&Hello');
  SkinorOnClick(Wnd, Hello, @HelloClick);
  SkinorWizardButtons(Button(300, 350), Button(410, 350), Button(520, 350));
  Note(Format('layers notes %d extras %d types %d %d %d colours %d %d stock %d %d %d hello %d', [
     Notes, Extras, Types[0], Types[1], Types[2], Colours[0], Colours[1], Stock[0], Stock[1],
     Stock[2], Hello]));
  Tell('init');
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  SkinorSync;
  Tell(Format('page %d', [CurPageID]));
end;

procedure DeinitializeSetup;
begin
  SkinorEnd;
end;

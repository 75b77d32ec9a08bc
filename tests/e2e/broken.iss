; A script with the mistakes a new author makes: a stray handle, misspelled and wrong picture
; files (a name missing from [Files], a text file saved as a picture) given to the raw
; functions, the String helpers and the toolkit's helpers, a strip of the wrong height, a
; misspelled font, a caption placed off its element, an index that names nothing, bindings of
; what cannot stand in for a layer. Each reaches the author: as a result, as a line of the
; DLL's debug output, or, from the include's helpers, as a line of Setup's log (/LOG). It
; includes Skinor.iss directly, so that the helpers log with Setup's own Log.
#include "..\..\Skinor.iss"

[Setup]
AppName=Skinor Broken
AppVersion=1
DefaultDirName={tmp}\skinor-e2e
Uninstallable=no
PrivilegesRequired=lowest
DisableWelcomePage=yes
WizardStyle=classic

[Files]
Source: "{#SkinorPictures}\e2e_bg.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_button.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_fade.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_toggle.png"; Flags: dontcopy
; Text, under a picture's name.
Source: "broken.iss"; DestName: "e2e_text.png"; Flags: dontcopy

[Code]
var
  Wnd: HWND;
  Strip, CloseBtn, Missing: Integer;

{ The driver's log, beside Setup's own. }
procedure Say(const S: String);
begin
  SaveStringToFile(ExpandConstant('{param:e2elog}'), S + #13#10, True);
end;

function Pic(const Name: String): String;
begin
  Result := ExpandConstant('{tmp}\' + Name);
end;

procedure Shown(W: HWND);
begin
  Say(Format('shown 1 wnd %d at %d %d', [Ord(W = Wnd), WizardForm.Left, WizardForm.Top]));
end;

procedure Clicked(W: HWND; Index: Integer);
begin
  Say(Format('click %d wnd %d checked %d', [Index, Ord(W = Wnd), Ord(GetImgChecked(W, Index))]));
  if Index = CloseBtn then
    WizardForm.Close;
end;

procedure InitializeWizard;
var
  Colors: TCaptionColors;
  Form: TSetupForm;
  A, B, C, D, L, R1, R2: Integer;
begin
  ExtractTemporaryFile('e2e_bg.png');
  ExtractTemporaryFile('e2e_button.png');
  ExtractTemporaryFile('e2e_fade.png');
  { The wizard recipe with a misspelled background: the wizard keeps its colour. The pages
    go, so the skin is all there is. }
  Wnd := SkinorWizard(480, 320, $00FF00, 'e2e_gb.png', 0, 0, 480, 320);
  WizardForm.OuterNotebook.Hide;
  Say(Format('attach %d', [Ord(Wnd <> 0)]));
  Say(Format('background %d', [Ord(SkinorSetBGImage(Wnd, Pic('e2e_bg.png'), 0, 0, 0, 0,
    smNatural, True, 1.0, 0))]));
  { The mistakes. }
  Say(Format('stray attach %d', [Ord(AttachSkinor(12345, False, 0))]));
  Say(Format('misspelled background %d', [Ord(SkinorSetBGImage(Wnd, Pic('e2e_gb.png'), 0, 0,
    0, 0, smNatural, True, 1.0, 0))]));
  Say(Format('folder background %d', [Ord(SkinorSetBGImage(Wnd, ExpandConstant('{tmp}'), 0, 0,
    0, 0, smStretch, True, 1.0, 0))]));
  { A file that begins as a bitmap and holds none. }
  SaveStringToFile(Pic('e2e_cut.bmp'), 'BM, and no bitmap after it', False);
  Say(Format('damaged background %d', [Ord(SkinorSetBGImage(Wnd, Pic('e2e_cut.bmp'), 0, 0,
    0, 0, smNatural, True, 1.0, 0))]));
  { A 60-pixel picture is no strip of 8 frames. }
  Strip := SkinorAddImgToLayers(Wnd, Pic('e2e_fade.png'), 20, 80, 0, 0, 0, 0, 0, smNatural,
    ikCheckBox, True, True, 1.0, 0);
  CloseBtn := SkinorAddImgToLayers(Wnd, Pic('e2e_button.png'), 260, 200, 0, 0, 0, 0, 0,
    smNatural, ikButton, True, True, 1.0, SkinorCursor(IDC_HAND));
  SetImgEvents(Wnd, CloseBtn, CreateCallback(@Clicked));
  Missing := SkinorAddImgToLayers(Wnd, Pic('e2e_buton.png'), 20, 20, 0, 0, 0, 0, 0, smNatural,
    ikButton, True, True, 1.0, 0);
  Say(Format('layers %d %d %d', [Strip, CloseBtn, Missing]));
  SkinorFillColors(Colors, $00FFFF, 255);
  Say(Format('misspelled font %d', [Ord(SkinorSetImgText(Wnd, CloseBtn, 'Close', 0, 0, 100,
    40, saCenter, saCenter, 'Liberation Snas', 14, fsBoldBit, Colors, False))]));
  Say(Format('caption off its element %d', [Ord(SkinorSetImgText(Wnd, Strip, 'Off', 150, 0,
    100, 20, saNear, saNear, 'Liberation Sans', 10, 0, Colors, False))]));
  Say(Format('index %d', [Ord(SetImgChecked(Wnd, 7, True))]));
  { The toolkit's helpers, given names missing from [Files] and a file that is no picture
    (one call a statement: Pascal Script evaluates arguments from right to left). }
  A := SkinorLayer(Wnd, 'e2e_buton.png', 20, 20, ikCheckBox, True, 0);
  B := SkinorDecoration(Wnd, 'e2e_text.png', 20, 200, 1.0);
  C := SkinorButton(Wnd, 'e2e_butto.png', 140, 200, 'Lost', Colors);
  Say(Format('toolkit layers %d %d %d', [A, B, C]));
  D := B;
  A := Ord(SkinorBackground(Wnd, 'e2e_text.png', 480, 320));
  B := Ord(SkinorBackground(Wnd, 'e2e_bg', 480, 320));
  Say(Format('toolkit backgrounds %d %d', [A, B]));
  { Bindings of what cannot stand in for a layer: an index that names nothing, a label, a
    picture that is no PNG (B), a misspelled setup type, radio buttons and names that do
    not pair, a radio button taken for a check box. }
  L := SkinorLabel(Wnd, 'Label', 300, 20, 100, 20, saNear, 8, 0, Colors);
  R1 := SkinorLayer(Wnd, 'e2e_toggle.png', 300, 60, ikRadio, True, 0);
  R2 := SkinorLayer(Wnd, 'e2e_toggle.png', 300, 100, ikRadio, True, 0);
  Say(Format('binding layers %d %d %d %d', [D, L, R1, R2]));
  A := Ord(SkinorStandIn(Wnd, 7, WizardForm.NextButton));
  B := Ord(SkinorBindTask(Wnd, L, 'notes'));
  C := Ord(SkinorBindTask(Wnd, D, 'notes'));
  D := Ord(SkinorBindTypes(Wnd, [R1], ['fulll']));
  Say(Format('bindings %d %d %d %d', [A, B, C, D]));
  A := Ord(SkinorBindTasks(Wnd, [R1, R2], ['one']));
  B := Ord(SkinorBindCheckBox(Wnd, R2) <> nil);
  Say(Format('bindings %d %d', [A, B]));
  Form := CreateCustomForm;
  Say(Format('form %d', [Ord(SkinorForm(Form, 200, 100, $0000FF, 'e2e_bg.pgn') <> 0)]));
  Form.Free;
  SetSkinorEvents(Wnd, CreateCallback(@Shown));
  Say(Format('apply %d', [Ord(ApplyChanges(Wnd))]));
end;

procedure DeinitializeSetup;
begin
  Say(Format('uninit %d', [Ord(SkinorEnd)]));
end;

procedure CancelButtonClick(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  Confirm := False;
end;

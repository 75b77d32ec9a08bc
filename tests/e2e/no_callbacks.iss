; A script without callbacks, as a host without CreateCallback (Inno Setup 5) runs it: the
; skin follows the pointer and drags the window by itself, and the script reads the states
; with GetImgChecked when the wizard's own Next button is pressed. It includes the raw
; interface first and then, through common.iss, Skinor.iss, which includes it again: the
; second include changes nothing (in every host, Inno Setup 5.6 too).
#include "..\..\SkinorApi.iss"
#include "common.iss"

[Setup]
AppName=Skinor E2E No Callbacks

[Code]
var
  Wnd: HWND;
  Btn, Box, Radio0, Radio1: Integer;

procedure InitializeWizard;
var
  A, B, C: Boolean;
begin
  Wnd := SkinWizard(True, 480, 320);
  { The String helpers, in every host: a misspelled picture and a file that is no picture
    each write one line with Log; the background stays as it was. A picture writes none. }
  A := SkinorSetBGImage(Wnd, Pic('e2e_gb.png'), 0, 0, 0, 0, smNatural, True, 1.0, 0);
  B := SkinorSetBGImage(Wnd, Pic('Skinor.dll'), 0, 0, 0, 0, smNatural, True, 1.0, 0);
  C := SkinorSetBGImage(Wnd, Pic('e2e_bg.png'), 0, 0, 0, 0, smNatural, True, 1.0, 0);
  Log(Format('string helpers %d %d %d', [Ord(A), Ord(B), Ord(C)]));
  Btn := Button(Wnd, 20, 20, True, 0);
  Box := AddImgToLayers(Wnd, Pic('e2e_toggle.png'), 20, 80, 0, 0, 0, 0, 0, smNatural,
    ikCheckBox, True, True, 1.0, 0);
  Radio0 := AddImgToLayers(Wnd, Pic('e2e_toggle.png'), 140, 20, 0, 0, 0, 0, 0, smNatural,
    ikRadio, True, True, 1.0, 0);
  Radio1 := AddImgToLayers(Wnd, Pic('e2e_toggle.png'), 140, 60, 0, 0, 0, 0, 0, smNatural,
    ikRadio, True, True, 1.0, 0);
  SetImgChecked(Wnd, Radio0, True);
  { The wizard's own Next and Cancel buttons, on the skin. }
  WizardForm.NextButton.Left := 20;
  WizardForm.NextButton.Top := 270;
  WizardForm.CancelButton.Left := 120;
  WizardForm.CancelButton.Top := 270;
  Log(Format('layers %d %d %d %d', [Btn, Box, Radio0, Radio1]));
  Log(Format('next at %d %d %d %d', [WizardForm.NextButton.Left, WizardForm.NextButton.Top,
    WizardForm.NextButton.Width, WizardForm.NextButton.Height]));
  Log(Format('cancel at %d %d %d %d', [WizardForm.CancelButton.Left,
    WizardForm.CancelButton.Top, WizardForm.CancelButton.Width,
    WizardForm.CancelButton.Height]));
  Log(Format('apply %d', [Ord(ApplyChanges(Wnd))]));
  { Fades out in every host when Cancel ends Setup (SkinorEnd); in with a timer callback. }
  SkinorFade(WizardForm, 1000);
end;

{ Setup also asks this for the welcome page that DisableWelcomePage skips, and asks again
  until it may pass, before the first page shows: only the later pages are the user's. }
function NextButtonClick(CurPageID: Integer): Boolean;
begin
  Result := CurPageID = wpWelcome;
  if Result then
    Exit;
  Log(Format('next button %d box %d radios %d %d', [Ord(GetImgChecked(Wnd, Btn)),
    Ord(GetImgChecked(Wnd, Box)), Ord(GetImgChecked(Wnd, Radio0)),
    Ord(GetImgChecked(Wnd, Radio1))]));
end;

procedure DeinitializeSetup;
begin
  Log(Format('teardown %d', [Ord(SkinorEnd)]));
  Log(Format('after apply %d', [Ord(ApplyChanges(Wnd))]));
end;

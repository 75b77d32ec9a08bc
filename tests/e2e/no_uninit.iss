; A script that never calls UninitSkinor: Setup unloads the DLL while the wizard still has the
; skin, and must end cleanly all the same.
#include "common.iss"

[Setup]
AppName=Skinor E2E No Uninit
WizardStyle=classic

[Code]
var
  Wnd: HWND;
  CloseBtn: Integer;

procedure Shown(W: HWND);
begin
  Log(Format('shown 1 wnd %d at %d %d', [Ord(W = Wnd), WizardForm.Left, WizardForm.Top]));
end;

procedure Clicked(W: HWND; Index: Integer);
begin
  Log(Format('click %d wnd %d checked 0', [Index, Ord(W = Wnd)]));
  WizardForm.Close;
end;

procedure InitializeWizard;
begin
  Wnd := SkinWizard(False, 480, 320);
  CloseBtn := Button(Wnd, 260, 200, True, CreateCallback(@Clicked));
  SetSkinorEvents(Wnd, CreateCallback(@Shown));
  Log(Format('layers %d', [CloseBtn]));
  Log(Format('apply %d', [Ord(ApplyChanges(Wnd))]));
end;

procedure DeinitializeSetup;
begin
  Log('deinit');
end;

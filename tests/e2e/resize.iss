; The modern wizard style resizes the wizard after InitializeWizard has built the skin; the
; skin must cover the size the wizard is shown at. Ends with the include's SkinorEnd.
#include "common.iss"

[Setup]
AppName=Skinor E2E Resize
WizardStyle=modern
WizardSizePercent=120

[Code]
var
  Wnd: HWND;
  CloseBtn: Integer;

procedure Shown(W: HWND);
begin
  Log(Format('shown 1 wnd %d at %d %d size %d %d', [Ord(W = Wnd), WizardForm.Left,
    WizardForm.Top, WizardForm.ClientWidth, WizardForm.ClientHeight]));
end;

procedure Clicked(W: HWND; Index: Integer);
begin
  Log(Format('click %d wnd %d checked 0', [Index, Ord(W = Wnd)]));
  WizardForm.Close;
end;

procedure InitializeWizard;
begin
  Wnd := SkinWizard(False, 0, 0);
  Log(Format('init size %d %d', [WizardForm.ClientWidth, WizardForm.ClientHeight]));
  CloseBtn := Button(Wnd, 260, 200, True, CreateCallback(@Clicked));
  SetSkinorEvents(Wnd, CreateCallback(@Shown));
  Log(Format('layers %d', [CloseBtn]));
  Log(Format('apply %d', [Ord(ApplyChanges(Wnd))]));
end;

procedure DeinitializeSetup;
begin
  Log(Format('teardown %d', [Ord(SkinorEnd)]));
  Log(Format('after apply %d', [Ord(ApplyChanges(Wnd))]));
end;

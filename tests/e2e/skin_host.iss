; The end-to-end script: every kind of element, callbacks that log what the DLL reports, and
; the conventional teardown in DeinitializeSetup. It uses the raw interface alone: the
; sixteen functions and SkinorApi.iss's argument helpers, without Skinor.iss's toolkit.
#define SkinorRawInterface
#include "common.iss"

[Setup]
AppName=Skinor E2E
WizardStyle=classic

[Code]
var
  Wnd: HWND;
  Shows: Integer;
  Btn, Box, Disabled, Faded, Captioned, HideShow, CloseBtn: Integer;
  Radios: array[0..2] of Integer;

procedure Shown(W: HWND);
begin
  Shows := Shows + 1;
  Log(Format('shown %d wnd %d at %d %d', [Shows, Ord(W = Wnd), WizardForm.Left,
    WizardForm.Top]));
end;

procedure Clicked(W: HWND; Index: Integer);
var
  I: Integer;
begin
  Log(Format('click %d wnd %d checked %d', [Index, Ord(W = Wnd), Ord(GetImgChecked(W, Index))]));
  for I := 0 to 2 do
    if Index = Radios[I] then begin
      { The DLL does not group radio buttons: the script unchecks the others. }
      SetImgChecked(W, Radios[(I + 1) mod 3], False);
      SetImgChecked(W, Radios[(I + 2) mod 3], False);
      ApplyChanges(W);
      Log(Format('radios %d %d %d', [Ord(GetImgChecked(W, Radios[0])),
        Ord(GetImgChecked(W, Radios[1])), Ord(GetImgChecked(W, Radios[2]))]));
    end;
  if Index = HideShow then begin
    WizardForm.Hide;
    WizardForm.Show;
  end;
  if Index = CloseBtn then
    WizardForm.Close;
end;

procedure InitializeWizard;
var
  Click: Longword;
  I: Integer;
  Colors: TCaptionColors;
begin
  Wnd := SkinWizard(True, 480, 320);
  Click := CreateCallback(@Clicked);
  Btn := Button(Wnd, 20, 20, True, Click);
  Box := AddImgToLayers(Wnd, Pic('e2e_toggle.png'), 20, 80, 0, 0, 0, 0, 0, smNatural,
    ikCheckBox, True, True, 1.0, 0);
  SetImgEvents(Wnd, Box, Click);
  for I := 0 to 2 do begin
    Radios[I] := AddImgToLayers(Wnd, Pic('e2e_toggle.png'), 140, 20 + I * 40, 0, 0, 0, 0, 0,
      smNatural, ikRadio, True, True, 1.0, 0);
    SetImgEvents(Wnd, Radios[I], Click);
  end;
  SetImgChecked(Wnd, Radios[0], True);
  Disabled := Button(Wnd, 20, 130, False, Click);
  Faded := AddImgToLayers(Wnd, Pic('e2e_fade.png'), 260, 20, 0, 0, 0, 0, 0, smNatural,
    ikImage, True, True, 0.5, 0);
  Captioned := Button(Wnd, 260, 100, True, Click);
  { Caption colours, distinct from every frame colour: yellow, magenta, cyan, white. }
  SkinorStateColors(Colors, $00FFFF, $FF00FF, $FFFF00, $FFFFFF);
  Log(Format('text %d', [Ord(SetImgText(Wnd, Captioned, 'MMMM', 0, 0, 100, 40, saCenter,
    saCenter, 'Liberation Sans', 20, fsBoldBit, Colors, False))]));
  HideShow := Button(Wnd, 140, 160, True, Click);
  CloseBtn := Button(Wnd, 260, 200, True, Click);
  SetImgEvents(Wnd, -1, Click);
  SetSkinorEvents(Wnd, CreateCallback(@Shown));
  Log(Format('layers %d %d %d %d %d %d %d %d %d %d', [Btn, Box, Radios[0], Radios[1],
    Radios[2], Disabled, Faded, Captioned, HideShow, CloseBtn]));
  Log(Format('apply %d', [Ord(ApplyChanges(Wnd))]));
end;

procedure DeinitializeSetup;
begin
  Log(Format('uninit %d', [Ord(UninitSkinor)]));
  { The registry is empty now: calls for the window fail. }
  Log(Format('after apply %d checked %d', [Ord(ApplyChanges(Wnd)),
    Ord(GetImgChecked(Wnd, Radios[0]))]));
end;

; The include's wizard recipe with the Welcome and Finished pages on: skinned Back, Next and
; Cancel that mirror the stock buttons, the page title on a label layer, a radio group, a
; label the window drags from. Compiled per style: /DStyle=classic|modern, /DGrow=120 for a
; wizard the host grows after InitializeWizard. Logs page changes and clicks.
#ifndef Style
  #define Style "classic"
#endif
#ifndef Grow
  #define Grow "100"
#endif
; Included twice: the second include changes nothing (the event handlers, too, are there once).
#include "..\..\Skinor.iss"
#include "..\..\Skinor.iss"

[Setup]
AppName=Skinor E2E Wizard
AppVersion=1
DefaultDirName={tmp}\skinor-e2e-wizard
Uninstallable=no
PrivilegesRequired=lowest
DisableWelcomePage=no
DisableFinishedPage=no
DisableProgramGroupPage=yes
WizardStyle={#Style}
WizardSizePercent={#Grow}

[Files]
Source: "{#SkinorPictures}\e2e_bg.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_button.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_toggle.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_fade.png"; Flags: dontcopy
Source: "{#SourcePath}\wizard.iss"; DestDir: "{app}"

[Code]
var
  Wnd: HWND;
  Radios: array[0..2] of Integer;
  Drag: Integer;

procedure Note(const S: String);
begin
  SaveStringToFile(ExpandConstant('{param:e2elog}'), S + #13#10, True);
end;

procedure RadioClick(W: HWND; Index: Integer);
begin
  Note(Format('radio %d checked %d %d %d', [Index, Ord(GetImgChecked(W, Radios[0])),
    Ord(GetImgChecked(W, Radios[1])), Ord(GetImgChecked(W, Radios[2]))]));
end;

procedure Shown(W: HWND);
begin
  Note(Format('shown wnd %d at %d %d size %d %d scale %d', [Ord(W = Wnd), WizardForm.Left,
    WizardForm.Top, WizardForm.ClientWidth, WizardForm.ClientHeight, ScaleX(1000)]));
end;

function Button(Left: Integer): Integer;
var
  Colors: TCaptionColors;
begin
  SkinorStateColors(Colors, clWhite, clWhite, clWhite, clBlack);
  Result := SkinorLayer(Wnd, 'e2e_button.png', Left, 270, ikButton, True, 0);
  SkinorCaption(Wnd, Result, '', 0, 0, 100, 40, saCenter, 9, fsBoldBit, Colors);
end;

procedure InitializeWizard;
var
  I: Integer;
  Colors: TCaptionColors;
begin
  { 480 x 320 design pixels; the pages on a card right of a 140 pixel side bar. }
  Wnd := SkinorWizard(480, 320, $00FF00, 'e2e_bg.png', 150, 50, 320, 210);
  Note(Format('init size %d %d', [WizardForm.ClientWidth, WizardForm.ClientHeight]));
  SkinorFillColors(Colors, clWhite, 255);
  SkinorWizardTitle(SkinorLabel(Wnd, '', 150, 5, 320, 24, saNear, 10, fsBoldBit, Colors),
    SkinorLabel(Wnd, '', 150, 28, 320, 18, saNear, 8, 0, Colors));
  { A large caption across the side bar: pressing on its letters drags the window. }
  Drag := SkinorLabel(Wnd, 'MMMM', 10, 220, 130, 40, saNear, 20, fsBoldBit, Colors);
  for I := 0 to 2 do begin
    Radios[I] := SkinorLayer(Wnd, 'e2e_toggle.png', 20, 20 + I * 40, ikRadio, True, 0);
    SkinorOnClick(Wnd, Radios[I], @RadioClick);
  end;
  SkinorRadioGroup(Wnd, [Radios[0], Radios[1], Radios[2]]);
  SetImgChecked(Wnd, Radios[0], True);
  SkinorWizardButtons(Button(150), Button(260), Button(370));
  SetSkinorEvents(Wnd, CreateCallback(@Shown));
  { /fadetwice=MS: a script that asks for the fade twice fades once. }
  if ExpandConstant('{param:fadetwice}') <> '' then begin
    SkinorFade(WizardForm, StrToIntDef(ExpandConstant('{param:fadetwice}'), 0));
    SkinorFade(WizardForm, StrToIntDef(ExpandConstant('{param:fadetwice}'), 0));
  end;
  Note(Format('layers %d %d %d %d', [Drag, Radios[0], Radios[1], Radios[2]]));
end;

{ _SkinorWizardRestored is the include's own count, read here for the test. }
procedure CurPageChanged(CurPageID: Integer);
begin
  Note(Format('page %d size %d %d restored %d next %s', [CurPageID, WizardForm.ClientWidth,
    WizardForm.ClientHeight, _SkinorWizardRestored,
    SkinorNoPrefix(WizardForm.NextButton.Caption)]));
end;

procedure CancelButtonClick(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  Confirm := False;
end;

procedure DeinitializeSetup;
begin
  { The include tore the skin down before this handler: nothing is left. }
  Note(Format('deinit apply %d', [Ord(ApplyChanges(Wnd))]));
end;

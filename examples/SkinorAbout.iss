; A second example of the include's toolkit: the wizard recipe, a skinned custom form (an
; About window: modal, draggable, closed with its own button or with Esc, opened as often as
; you like), a progress bar drawn by the skin while Setup installs, and Setup's exit question
; in the skin (SkinorMsgBoxLook).
; In the release package, compile it in this folder with the Inno Setup 6 compiler:
;   ISCC SkinorAbout.iss
; Elsewhere, say where the DLL and the pictures are:
;   ISCC /DSkinorDll=path\to\Skinor.dll /DSkinorPictures=path\to\pictures SkinorAbout.iss
; Command line: /pause=MS waits MS milliseconds after each installed file (to watch the
; bar); /e2elog=FILE logs what happens, for the end-to-end test.

; Where the DLL and the pictures are: as the release package lays them out (Skinor.dll one
; folder up, the pictures in pictures\ beside this script) unless the command line says.
#ifndef SkinorDll
  #define SkinorDll AddBackslash(SourcePath) + "..\Skinor.dll"
#endif
#ifndef SkinorPictures
  #define SkinorPictures AddBackslash(SourcePath) + "pictures"
#endif
#include "..\Skinor.iss"

[Setup]
AppName=Skinor Toolkit Example
AppVersion=1.0
AppPublisher=Skinor
DefaultDirName={localappdata}\Programs\Skinor Toolkit Example
DisableProgramGroupPage=yes
DisableWelcomePage=no
Uninstallable=no
PrivilegesRequired=lowest
OutputBaseFilename=SkinorAboutSetup
WizardStyle=modern

[Files]
Source: "{#SkinorPictures}\bg_ember*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\about_bg*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\button*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\close*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\logo*.png"; Flags: dontcopy
Source: "{#SkinorPictures}\progress*.png"; Flags: dontcopy
Source: "{#SourcePath}\..\README.md"; DestDir: "{app}"; AfterInstall: Pause
Source: "{#SourcePath}\..\Skinor.iss"; DestDir: "{app}"; AfterInstall: Pause
Source: "{#SourcePath}\SkinorDemo.iss"; DestDir: "{app}"; AfterInstall: Pause
Source: "{#SourcePath}\SkinorAbout.iss"; DestDir: "{app}"; AfterInstall: Pause

[Code]
var
  Wnd: HWND;
  AboutButton: Integer;
  ButtonColors, TitleColors, SubColors, TextColors: TCaptionColors;

procedure Note(const S: String);
begin
  if ExpandConstant('{param:e2elog}') <> '' then
    SaveStringToFile(ExpandConstant('{param:e2elog}'), S + #13#10, True);
end;

procedure Pause;
begin
  Sleep(StrToIntDef(ExpandConstant('{param:pause|0}'), 0));
end;

function Button(W: HWND; const Text: String; Left, Top: Integer): Integer;
begin
  Result := SkinorLayer(W, 'button.png', Left, Top, ikButton, True, SkinorCursor(IDC_HAND));
  SkinorCaption(W, Result, Text, 0, 0, 110, 34, saCenter, 10, fsBoldBit, ButtonColors);
end;

{ The About window: built, shown modally and freed on every click. Freeing the form
  detaches its skin (SkinorForm took its OnDestroy). }
procedure AboutClick(W: HWND; Index: Integer);
var
  Form: TSetupForm;
  F: HWND;
  Code: Integer;
begin
  Form := CreateCustomForm;
  try
    Form.Caption := 'About Skinor';
    F := SkinorForm(Form, 360, 220, $18120D, 'about_bg.png');
    SkinorLabel(F, 'About Skinor', 20, 10, 280, 28, saNear, 14, fsBoldBit, TitleColors);
    { #10 breaks a GDI+ caption's line; && shows one ampersand in a GDI caption only. }
    SkinorLabel(F, 'A custom form skinned by the include.' + #10 +
      'Drag it anywhere; close it with the button or Esc.', 20, 64, 320, 60, saNear, 9.5, 0,
      TextColors);
    SkinorCloseButton(F, SkinorLayer(F, 'close.png', 324, 10, ikButton, True,
      SkinorCursor(IDC_HAND)));
    SkinorCloseButton(F, Button(F, 'Close', 125, 166));
    ApplyChanges(F);
    SkinorFade(Form, 150);
    Note(Format('about open %d', [Ord(F <> 0)]));
    Code := Form.ShowModal;
  finally
    Form.Free;
  end;
  { For the test: the record went with the form, so every call for its window fails. }
  if ExpandConstant('{param:e2elog}') <> '' then
    Note(Format('about closed %d apply %d detach %d', [Code, Ord(ApplyChanges(F)),
      Ord(DetachSkinor(F))]));
end;

procedure InitializeWizard;
begin
  SkinorStateColors(ButtonColors, $F5F0EA, $80E6FF, $C8C0B8, $857A70);
  SkinorFillColors(TitleColors, clWhite, 255);
  SkinorFillColors(SubColors, clWhite, 190);
  SkinorFillColors(TextColors, $E9DED8, 255);

  Wnd := SkinorWizard(720, 420, $18120D, 'bg_ember.png', 240, 80, 464, 262);
  SkinorRoundCorners(Wnd, 10);
  { In when it shows, out when it closes; not when Windows' animations are off. /fade=MS
    slows it down (for the test). }
  SkinorFade(WizardForm, StrToIntDef(ExpandConstant('{param:fade|200}'), 200));
  SkinorWizardTitle(SkinorLabel(Wnd, '', 236, 8, 440, 30, saNear, 13, fsBoldBit, TitleColors),
    SkinorLabel(Wnd, '', 236, 36, 440, 20, saNear, 9.5, 0, SubColors));
  SkinorCloseButton(Wnd, SkinorLayer(Wnd, 'close.png', 682, 10, ikButton, True,
    SkinorCursor(IDC_HAND)));
  SkinorDecoration(Wnd, 'logo.png', 54, 78, 1.0);
  AboutButton := Button(Wnd, 'About', 55, 220);
  SkinorOnClick(Wnd, AboutButton, @AboutClick);
  SkinorHint(Wnd, AboutButton, 'About this installer and the skin it wears');

  { The progress bar of the Installing page, which follows Setup's own. }
  SkinorProgressBar(Wnd, 'progress_track.png', 'progress.png', 20, 320,
    SkinorLabel(Wnd, '', 20, 292, 180, 22, saNear, 9.5, 0, TextColors));
  SkinorWizardButtons(Button(Wnd, '', 354, 372), Button(Wnd, '', 472, 372),
    Button(Wnd, '', 594, 372));
  { Setup's exit question in the skin's colours, with its buttons. }
  SkinorMsgBoxLook('button.png', ButtonColors, $241A14, $E9DED8, $2F7FF0, '');
  Note(Format('wizard scale %d', [ScaleX(1000)]));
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

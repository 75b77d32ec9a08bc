[Setup]
; Shared by the end-to-end scripts: a log the driver reads, the pictures, and a wizard that
; shows nothing but its skin. The driver passes /e2elog=<file>. A script that defines
; SkinorRawInterface before it includes this file gets the raw interface alone
; (SkinorApi.iss), as an author who wants no toolkit includes it. These comments stand in
; [Setup], so a script may include this file after a [Code] section.
AppVersion=1
DefaultDirName={tmp}\skinor-e2e
Uninstallable=no
PrivilegesRequired=lowest
DisableWelcomePage=yes

[Files]
Source: "{#SkinorPictures}\e2e_bg.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_button.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_toggle.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_fade.png"; Flags: dontcopy

[Code]
{ Replaces Setup's own Log, so it comes before the include, whose helpers log with it. }
procedure Log(const S: String);
begin
  SaveStringToFile(ExpandConstant('{param:e2elog}'), S + #13#10, True);
end;

{ The include may follow a [Code] section: its comments stand in a section of their own. }
#ifdef SkinorRawInterface
  #include "..\..\SkinorApi.iss"
#else
  #include "..\..\Skinor.iss"
#endif

[Code]
function Pic(const Name: String): String;
begin
  Result := ExpandConstant('{tmp}\' + Name);
end;

{ A borderless wizard whose client area is all skin: the pages are hidden and the wizard's
  own buttons lie outside the client area. Width 0 keeps the wizard's own size. Returns the
  attached window. }
function SkinWizard(Draggable: Boolean; Width, Height: Integer): HWND;
begin
  ExtractTemporaryFile('e2e_bg.png');
  ExtractTemporaryFile('e2e_button.png');
  ExtractTemporaryFile('e2e_toggle.png');
  ExtractTemporaryFile('e2e_fade.png');
  WizardForm.BorderStyle := bsNone;
  if Width > 0 then begin
    WizardForm.ClientWidth := Width;
    WizardForm.ClientHeight := Height;
  end;
  WizardForm.OuterNotebook.Hide;
  WizardForm.Bevel.Hide;
  WizardForm.BackButton.Top := -100;
  WizardForm.NextButton.Top := -100;
  WizardForm.CancelButton.Top := -100;
  Result := WizardForm.Handle;
  Log(Format('attach %d', [Ord(AttachSkinor(Result, Draggable, $00FF00))]));
  Log(Format('background %d', [Ord(SetBGImage(Result, Pic('e2e_bg.png'), 0, 0, 0, 0,
    smNatural, True, 1.0, 0))]));
end;

function Button(Wnd: HWND; Left, Top: Integer; Enabled: Boolean; Callback: Longword): Integer;
begin
  Result := AddImgToLayers(Wnd, Pic('e2e_button.png'), Left, Top, 0, 0, 0, 0, 0, smNatural,
    ikButton, True, Enabled, 1.0, SkinorCursor(IDC_HAND));
  SetImgEvents(Wnd, Result, Callback);
end;

procedure CancelButtonClick(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  Confirm := False;
end;

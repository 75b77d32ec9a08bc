; The skinned message boxes: SkinorMsgBoxLook, then a table of questions (SkinorMsgBoxEx and
; SkinorMsgBox, every kind of Buttons, MB_DEFBUTTON2 and 3) asked when Welcome's Next is
; pressed, each answer logged (with /e2eearly=1 one more in InitializeSetup, before the
; wizard exists); then Setup's exit question in the skin, from Cancel and from
; the skin's close button. The script is the same for every host: it calls SkinorSync,
; SkinorConfirmExit and SkinorEnd itself, as Inno Setup 5.6 needs (in Inno Setup 6 the
; include's event handlers have run them already, and the second calls change nothing).
; In silent runs the questions are asked in InitializeWizard: /SUPPRESSMSGBOXES answers each
; with its Default. /e2ecases=0,3 asks only those; /e2estockexit=1 leaves the exit question
; to Setup (SkinorExitQuestion); /e2ehc=1 turns Windows' high-contrast mode
; on for this process first (through the test DLL HighContrastDll): Setup's own boxes ask.
#ifndef HighContrastDll
  #error compile with /DHighContrastDll=path\to\e2e_highcontrast.dll
#endif
#include "..\..\Skinor.iss"

[Setup]
AppName=Skinor E2E MsgBox
AppVersion=1
DefaultDirName={tmp}\skinor-e2e-msgbox
Uninstallable=no
PrivilegesRequired=lowest
DisableWelcomePage=no
DisableProgramGroupPage=yes
DisableReadyPage=yes
DisableFinishedPage=yes
ShowLanguageDialog=no
#if Ver >= 0x06000000
  #ifdef Style
WizardStyle={#Style}
  #endif
#endif

[Languages]
Name: "en"; MessagesFile: "compiler:Default.isl"
Name: "de"; MessagesFile: "compiler:Languages\German.isl"

[Files]
Source: "{#SkinorPictures}\e2e_bg.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_button.png"; Flags: dontcopy
Source: "{#HighContrastDll}"; DestName: "e2e_highcontrast.dll"; Flags: dontcopy

[Code]
const
  Cases = 9;

var
  Wnd: HWND;
  Asked: Boolean;

function E2eHighContrastOn: Boolean;
  external 'E2eHighContrastOn@files:e2e_highcontrast.dll stdcall delayload';

procedure Note(const S: String);
begin
  SaveStringToFile(ExpandConstant('{param:e2elog}'), S + #13#10, True);
end;

function InitializeSetup: Boolean;
var
  Colors: TCaptionColors;
begin
  if ExpandConstant('{param:e2ehc|0}') = '1' then
    Note(Format('high contrast hook %d', [Ord(E2eHighContrastOn)]));
  SkinorStateColors(Colors, clWhite, clWhite, clWhite, clBlack);
  Note(Format('look %d', [Ord(SkinorMsgBoxLook('e2e_button.png', Colors, $F4EEE8, $3A2A20,
    $C06010, ''))]));
  { /e2eearly=1: a question before the wizard exists, centred on the screen. }
  if ExpandConstant('{param:e2eearly|0}') = '1' then
    Note(Format('early answer %d', [SkinorMsgBoxEx('Early question', 'Asked before the ' +
      'wizard exists.', mbInformation, MB_OKCANCEL, IDCANCEL)]));
  Result := True;
end;

{ Question I of the table: what the driver answers (tests/e2e/msgbox_scenarios.py, CASES). }
procedure Question(I: Integer; var Text: String; var Typ: TMsgBoxType;
  var Buttons, Default: Integer);
begin
  Typ := mbConfirmation;
  case I of
    0: begin Text := 'Install the extras?'; Buttons := MB_YESNO; Default := IDNO; end;
    1: begin Text := 'Keep the old settings?'; Buttons := MB_YESNO or MB_DEFBUTTON2;
         Default := IDYES; end;
    2: begin Text := 'The folder exists. Install into it anyway?'; Typ := mbInformation;
         Buttons := MB_OKCANCEL; Default := IDOK; end;
    3: begin Typ := mbInformation; Buttons := MB_OK; Default := IDOK;
         Text := 'This question is long enough to be wrapped: the box grows no wider than ' +
           'its column and takes the lines the text needs, measured before the box is ' +
           'made, so no word is cut at its right or bottom edge.' + #13#10#13#10 +
           'A line of its own after an empty one.'; end;
    4: begin Text := 'Save the log before you go?'; Buttons := MB_YESNOCANCEL;
         Default := IDCANCEL; end;
    5: begin Typ := mbError; Text := 'The file is in use.'; Buttons := MB_RETRYCANCEL or
         MB_DEFBUTTON2; Default := IDCANCEL; end;
    6: begin Typ := mbCriticalError; Text := 'The disk could not be read.';
         Buttons := MB_ABORTRETRYIGNORE; Default := IDABORT; end;
    7: begin Text := 'Overwrite the newer file?'; Buttons := MB_YESNO; Default := IDYES; end;
  else
    begin Typ := mbError; Text := 'Setup''s own title on this one.';
      Buttons := MB_YESNOCANCEL or MB_DEFBUTTON3; Default := IDNO; end;
  end;
end;

{ Asks the questions of /e2ecases (all of them without it), logging each answer. }
procedure AskAll;
var
  I, Buttons, Default, Answer: Integer;
  Text, List: String;
  Typ: TMsgBoxType;
begin
  List := ',' + ExpandConstant('{param:e2ecases|0,1,2,3,4,5,6,7,8}') + ',';
  for I := 0 to Cases - 1 do
    if Pos(',' + IntToStr(I) + ',', List) > 0 then begin
      Question(I, Text, Typ, Buttons, Default);
      if I = Cases - 1 then
        Answer := SkinorMsgBox(Text, Typ, Buttons, Default)
      else
        Answer := SkinorMsgBoxEx(Format('Question %d', [I]), Text, Typ, Buttons, Default);
      Note(Format('box %d answer %d', [I, Answer]));
    end;
end;

function Button(Left, Top: Integer; const Text: String): Integer;
var
  Colors: TCaptionColors;
begin
  SkinorStateColors(Colors, clWhite, clWhite, clWhite, clBlack);
  Result := SkinorLayer(Wnd, 'e2e_button.png', Left, Top, ikButton, True, 0);
  SkinorCaption(Wnd, Result, Text, 0, 0, 100, 40, saCenter, 9, fsBoldBit, Colors);
end;

procedure InitializeWizard;
begin
  Wnd := SkinorWizard(640, 400, $404040, 'e2e_bg.png', 300, 50, 330, 280);
  SkinorWizardButtons(Button(300, 350, ''), Button(410, 350, ''), Button(520, 350, ''));
  SkinorCloseButton(Wnd, Button(20, 350, 'Close'));
  { /e2estockexit=1: Setup's own exit question, the skinned boxes still. }
  if ExpandConstant('{param:e2estockexit|0}') = '1' then
    SkinorExitQuestion := False;
  Note(Format('wizard %d scale %d', [Ord(Wnd <> 0), ScaleX(1000)]));
  if WizardSilent then
    AskAll;
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  SkinorSync;
  Note(Format('page %d', [CurPageID]));
end;

function NextButtonClick(CurPageID: Integer): Boolean;
begin
  if (CurPageID = wpWelcome) and not Asked and not WizardSilent then begin
    Asked := True;
    AskAll;
    Note('asked');
  end;
  Result := True;
end;

procedure CancelButtonClick(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  SkinorConfirmExit(CurPageID, Cancel, Confirm);
  Note(Format('cancel %d confirm %d', [Ord(Cancel), Ord(Confirm)]));
end;

procedure DeinitializeSetup;
begin
  SkinorEnd;
end;

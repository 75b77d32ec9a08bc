; A setup in a language whose letters the default face lacks, through the wizard recipe with
; no SkinorFont: with /DLang=zh (the default) its texts are Chinese (the [Messages] below; Inno
; Setup 6.4.1 ships no Chinese messages file), so SkinorFace must take a face that has them, and
; say so in Setup's log; beside them a label forced into Liberation Sans, which draws them as
; boxes. With /DLang=ru it is Russian (the compiler's Russian.isl), whose letters the default
; face has: no other face is taken. Both have a skinned button whose Russian caption ("Restore
; all") is twice its English length. Saved as UTF-8 with its mark, so that the compiler reads
; the strings as they are written.
#ifndef Lang
  #define Lang "zh"
#endif
#include "..\..\Skinor.iss"

[Setup]
AppName=Skinor Faces
AppVersion=1
DefaultDirName={tmp}\skinor-e2e-faces
Uninstallable=no
PrivilegesRequired=lowest
DisableWelcomePage=no
DisableProgramGroupPage=yes
WizardStyle=modern

#if Lang == "ru"
[Languages]
Name: "ru"; MessagesFile: "compiler:Languages\Russian.isl"

[Messages]
; The driver knows the wizard by this title.
SetupWindowTitle=Setup - %1
#else
[Messages]
ButtonBack=< 上一步(&B)
ButtonNext=下一步(&N) >
ButtonInstall=安装(&I)
ButtonCancel=取消
ButtonFinish=完成(&F)
WelcomeLabel1=欢迎使用 [name] 安装向导
WelcomeLabel2=现在将安装 [name/ver] 到您的电脑中。
WizardSelectDir=选择目标位置
SelectDirDesc=您想将 [name] 安装在哪里？
WizardReady=准备安装
#endif

[Files]
Source: "{#SkinorPictures}\e2e_bg.png"; Flags: dontcopy
Source: "{#SkinorPictures}\e2e_button.png"; Flags: dontcopy

[Code]
var
  Wnd: HWND;

procedure Note(const S: String);
begin
  SaveStringToFile(ExpandConstant('{param:e2elog}'), S + #13#10, True);
end;

procedure Shown(W: HWND);
begin
  Note(Format('shown at %d %d size %d %d scale %d', [WizardForm.Left, WizardForm.Top,
    WizardForm.ClientWidth, WizardForm.ClientHeight, ScaleX(1000)]));
end;

function Button(Left, Top: Integer; const Text: String): Integer;
var
  Colors: TCaptionColors;
begin
  SkinorFillColors(Colors, clWhite, 255);
  Result := SkinorLayer(Wnd, 'e2e_button.png', Left, Top, ikButton, True, 0);
  SkinorCaption(Wnd, Result, Text, 0, 0, 100, 40, saCenter, 10, fsBoldBit, Colors);
end;

procedure InitializeWizard;
var
  Colors: TCaptionColors;
  Restore, Forced: Integer;
begin
  Wnd := SkinorWizard(480, 320, $00FF00, 'e2e_bg.png', 150, 50, 320, 210);
  SkinorFillColors(Colors, clWhite, 255);
  SkinorWizardTitle(SkinorLabel(Wnd, '', 150, 5, 320, 24, saNear, 10, fsBoldBit, Colors), -2);
  { English: "Restore all". }
  Restore := Button(20, 20, 'Восстановить всё');
  Forced := -1;
#if Lang != "ru"
  SkinorLabel(Wnd, '安装程序', 10, 100, 130, 40, saNear, 14, 0, Colors);
  { The same letters in a face that lacks them. }
  Forced := AddImgToLayers(Wnd, '', SkinorX(10), SkinorY(160), SkinorX(130), SkinorY(40), 0,
    0, SkinorNoHit, smNatural, ikImage, True, True, 1.0, 0);
  SkinorSetImgText(Wnd, Forced, '安装程序', 0, 0, SkinorX(130), SkinorY(40), saNear, saCenter,
    'Liberation Sans', SkinorPt(14), 0, Colors, False);
#endif
  SkinorWizardButtons(Button(150, 270, ''), Button(260, 270, ''), Button(370, 270, ''));
  SetSkinorEvents(Wnd, CreateCallback(@Shown));
  Note(Format('language %s face %s restore %d forced %d', [ActiveLanguage, SkinorFace, Restore,
    Forced]));
end;

procedure CancelButtonClick(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  Confirm := False;
end;

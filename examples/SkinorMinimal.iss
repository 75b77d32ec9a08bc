; The smallest skinned wizard: the include's recipe, a title and three buttons.
; In the release package, compile it in this folder with the Inno Setup 6 compiler:
;   ISCC SkinorMinimal.iss
; Elsewhere, say where the DLL and the pictures are:
;   ISCC /DSkinorDll=path\to\Skinor.dll /DSkinorPictures=path\to\pictures SkinorMinimal.iss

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
AppName=Skinor Minimal
AppVersion=1.0
DefaultDirName={localappdata}\Programs\Skinor Minimal
PrivilegesRequired=lowest
OutputBaseFilename=SkinorMinimalSetup
WizardStyle=modern

[Files]
Source: "{#SkinorPictures}\bg_ocean.png"; DestName: "bg.png"; Flags: dontcopy
Source: "{#SkinorPictures}\button.png"; Flags: dontcopy

[Code]
procedure InitializeWizard;
var
  Wnd: HWND;
  White: TCaptionColors;
begin
  SkinorFillColors(White, clWhite, 255);
  Wnd := SkinorWizard(720, 420, clBlack, 'bg.png', 240, 80, 464, 262);
  SkinorWizardTitle(SkinorLabel(Wnd, '', 236, 8, 440, 30, saNear, 15, fsBoldBit, White), -2);
  SkinorWizardButtons(SkinorButton(Wnd, 'button.png', 354, 372, '', White),
    SkinorButton(Wnd, 'button.png', 472, 372, '', White),
    SkinorButton(Wnd, 'button.png', 594, 372, '', White));
end;

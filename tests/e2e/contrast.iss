; The include's colour arithmetic, in every host: for a table of background and text colours
; (dark, light, mid-grey, saturated, equal, system colours, values that are no colours) the
; luminances and contrast it computes and the text colour SkinorReadable chooses; SkinorMix
; and SkinorRgb at their edges; SkinorThemeIsDark as the compiled theme, the command line and
; Windows decide. Logs one line per case and ends before the wizard; the driver checks each
; line against its own arithmetic.
#ifdef Theme
  #define SkinorTheme Theme
#endif
#include "..\..\Skinor.iss"

[Setup]
AppName=Skinor E2E Contrast
AppVersion=1
DefaultDirName={tmp}\skinor-e2e-contrast
Uninstallable=no
PrivilegesRequired=lowest

[Code]
procedure Note(const S: String);
begin
  SaveStringToFile(ExpandConstant('{param:e2elog}'), S + #13#10, True);
end;

{ Colours as the driver reads them: the value given, then what it shows ($BBGGRR). }
procedure Pair(const Name: String; Back, Text: TColor);
var
  Chosen: TColor;
begin
  Chosen := SkinorReadable(Text, Back);
  Note(Format('pair %s back %.8x %.6x text %.8x %.6x chosen %.8x lum %.12f %.12f ' +
    'contrast %.12f chosen contrast %.12f', [Name, Back, SkinorRgb(Back), Text,
    SkinorRgb(Text), Chosen, SkinorLuminance(Back), SkinorLuminance(Text),
    SkinorContrast(Text, Back), SkinorContrast(Chosen, Back)]));
end;

procedure Mix(A, B: TColor; Percent: Integer);
begin
  Note(Format('mix %.6x %.6x %d = %.6x', [A, B, Percent, SkinorMix(A, B, Percent)]));
end;

function InitializeSetup: Boolean;
begin
  Pair('dark-good', $201810, $F0F0F0);
  Pair('light-good', clWhite, $202020);
  Pair('light-faint', clWhite, $A0A0A0);
  Pair('dark-faint', $2A2018, $6A625A);
  Pair('pale-faint', $F8F4F0, $A0A0A0);
  Pair('grey-near', $777777, $888888);
  Pair('grey-white', $777777, clWhite);
  Pair('grey-white-ok', $767676, clWhite);
  Pair('grey-black', $777777, clBlack);
  Pair('red-blue', $0000FF, $FF0000);
  Pair('green-white', $00FF00, clWhite);
  Pair('yellow-white', $00FFFF, clWhite);
  Pair('blue-black', $FF0000, clBlack);
  Pair('magenta-green', $FF00FF, $00C000);
  Pair('equal-grey', $808080, $808080);
  Pair('equal-white', clWhite, clWhite);
  Pair('equal-black', clBlack, clBlack);
  Pair('system-window', clWindow, clWindowText);
  Pair('system-equal', clBtnFace, clBtnFace);
  Pair('system-grey', clBtnFace, clGrayText);
  Pair('no-colours', clNone, clDefault);
  Pair('high-bits', clWhite, $7FFFFFFF);
  Pair('bad-index', clBlack, -1);
  Mix(clBlack, clWhite, 50);
  Mix($102030, $F0E0D0, 0);
  Mix($102030, $F0E0D0, 100);
  Mix($102030, $F0E0D0, -5);
  Mix($102030, $F0E0D0, 250);
  Note(Format('theme dark %d', [Ord(SkinorThemeIsDark)]));
  Note(Format('theme again %d', [Ord(SkinorThemeIsDark)]));
  Note('done');
  Result := False;
end;

; The Windows installer: Kestrow in Program Files with a Start-menu entry and an uninstaller,
; and as an option the stand-in level editor, registered as JED.App with its level kept in the
; user's Documents\Kestrow folder. Installing over an installed version removes that first.
; MakeWindowsPackages.cmake defines VERSION, PUBLISHER, COPYRIGHT, HOMEPAGE, ICON, OUTFILE,
; LIST_DIR (the generated file lists), KESTROW_EXE and STANDIN_EXE (the programs' paths inside
; the installation folder).
;
; Silent use:  setup.exe /S [/STANDIN] [/D=C:\folder]  and  uninstall.exe /S

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define PRODUCT "Kestrow"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define LEVEL_SHORTCUT "$SMPROGRAMS\${PRODUCT} stand-in level folder.lnk"
; Where the uninstaller finds the stand-in's level folder, to remove it if the user left it empty.
!define LEVEL_FOLDER_VALUE "StandinLevelFolder"
!define LEVEL_FILE "level.json"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; An installed version's folder is the one to install over.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "${COPYRIGHT}"
VIAddVersionKey FileDescription "${PRODUCT} Setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey ProductVersion "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${KESTROW_EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Start Kestrow"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
; The progress page waits for Next, so that the user can read what was done.
!define MUI_FINISHPAGE_NOAUTOCLOSE

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var LevelFolder

; Runs the installed version's uninstaller where it lies, so that its files, registration and
; entries go before these come: one version, one entry.
Section "-Previous version"
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${UNINSTALLER}"
    ExecWait '"$0\${UNINSTALLER}" /S _?=$0'
    Delete "$0\${UNINSTALLER}"
    RMDir "$0"
  ${EndIf}
SectionEnd

Section "Kestrow" SecKestrow
  SectionIn RO
  !include "${LIST_DIR}/kestrow-files.nsh"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${KESTROW_EXE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${KESTROW_EXE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${HOMEPAGE}"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; COM starts the server with the options it was registered with: the level is read from the
; file and written back to it when the server ends, so a run's result is kept.
Section /o "Stand-in level editor" SecStandin
  !include "${LIST_DIR}/standin-files.nsh"
  ; The installing user's documents, not the shared ones of all users.
  SetShellVarContext current
  StrCpy $LevelFolder "$DOCUMENTS\${PRODUCT}"
  SetShellVarContext all
  CreateDirectory "$LevelFolder"
  ExecWait '"$INSTDIR\${STANDIN_EXE}" /regserver --level "$LevelFolder\${LEVEL_FILE}" --save-on-exit "$LevelFolder\${LEVEL_FILE}"' $0
  ${If} $0 <> 0
    Abort "The stand-in level editor could not be registered as JED.App (exit code $0)."
  ${EndIf}
  CreateShortcut "${LEVEL_SHORTCUT}" "$LevelFolder"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "${LEVEL_FOLDER_VALUE}" "$LevelFolder"
SectionEnd

Section "-Size in Add/Remove Programs"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecKestrow} \
    "Kestrow, with a Start-menu entry and an uninstaller. It needs JED, or the stand-in below."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecStandin} \
    "A stand-in for JED, registered as JED.App. Its level is Documents\Kestrow\level.json: the sample room at first start, saved when it ends. A Start-menu entry opens the folder."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  SetShellVarContext all
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/STANDIN" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecStandin}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

; The user's level stays; its folder goes only if the user left it empty.
Section Uninstall
  ${If} ${FileExists} "$INSTDIR\${STANDIN_EXE}"
    ExecWait '"$INSTDIR\${STANDIN_EXE}" /unregserver'
  ${EndIf}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "${LEVEL_FOLDER_VALUE}"
  ${If} $0 != ""
    RMDir "$0"
  ${EndIf}
  !include "${LIST_DIR}/uninstall-files.nsh"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  Delete "${LEVEL_SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

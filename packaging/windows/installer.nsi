; The Windows installer of the updater, built by scripts/package-windows.sh, which defines:
;   PRODUCT_NAME PUBLISHER VERSION VERSION_QUAD UNINSTALL_KEY  names and version
;   STAGE         the folder of the files to install (the window program, the command-line
;                 program, Resources\, the licence)
;   PROGRAM CLI_PROGRAM LICENCE UNINSTALLER  their file names
;   IMAGES_NSH    a file with the macros InstallImages and RemoveImages, one line per image
;   FILES_KB      the installed files' size in KiB, without the uninstaller
;   ICON OUT_FILE
; Per machine; the installer is a 64-bit program like the updater, so it starts only where the
; updater can run. The finish page offers no "Run": a program started from the installer would
; run with the installer's administrator rights. The uninstaller removes the files it knows by
; name and then the folders only when empty, so nothing a user put there is lost.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include "${IMAGES_NSH}"

Name "${PRODUCT_NAME}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT_NAME}"
BrandingText "${PRODUCT_NAME} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_NAME} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "GNU General Public License version 3"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_LICENSE "${STAGE}\${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

!macro PerMachine
  SetRegView 64
  SetShellVarContext all
!macroend

Function .onInit
  !insertmacro PerMachine
FunctionEnd

Function un.onInit
  !insertmacro PerMachine
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "${STAGE}\${PROGRAM}"
  File "${STAGE}\${CLI_PROGRAM}"
  File "${STAGE}\${LICENCE}"
  SetOutPath "$INSTDIR\Resources"
  !insertmacro InstallImages
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\${PRODUCT_NAME}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; The list of installed programs shows EstimatedSize in KiB: the files, and the uninstaller,
  ; whose size is known only once it is written.
  FileOpen $0 "$INSTDIR\${UNINSTALLER}" r
  FileSeek $0 0 END $1
  FileClose $0
  IntOp $1 $1 + 1023
  IntOp $1 $1 / 1024
  IntOp $1 $1 + ${FILES_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

; Stops the uninstall, before anything is removed, with MESSAGE when PROGRAM runs: Windows
; refuses a running program's file to a writer, so opening it for writing (changing nothing) tells.
!macro AbortWhileRunning PROGRAM MESSAGE
  FileOpen $0 "$INSTDIR\${PROGRAM}" a
  ${If} $0 != ""
    FileClose $0
  ${ElseIf} ${FileExists} "$INSTDIR\${PROGRAM}"
    MessageBox MB_OK|MB_ICONSTOP "${MESSAGE}" /SD IDOK
    Abort
  ${EndIf}
!macroend

Section "Uninstall"
  ; Either program running would keep its file: stop before anything is removed rather than
  ; leave half an installation without its entry in the list of installed programs.
  !insertmacro AbortWhileRunning "${PROGRAM}" \
    "${PRODUCT_NAME} is running. Close it, then uninstall again."
  !insertmacro AbortWhileRunning "${CLI_PROGRAM}" \
    "${CLI_PROGRAM} is running. End it, then uninstall again."
  Delete "$INSTDIR\${PROGRAM}"
  Delete "$INSTDIR\${CLI_PROGRAM}"
  Delete "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
  !insertmacro RemoveImages
  RMDir "$INSTDIR\Resources"
  Delete "$INSTDIR\${LICENCE}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

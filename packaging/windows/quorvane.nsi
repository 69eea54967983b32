; The Windows installer: quorvane-setup-VERSION.exe puts the window
; (quorvane.exe), the command-line tool (quorvane-cli.exe) and the DLLs and Qt
; plugins they load into one folder, adds a Start-menu entry and an entry in
; the system's list of installed programs, and writes an uninstaller that
; removes exactly what was installed. "/S" installs (and uninstalls) silently;
; "/D=FOLDER" (last on the command line) chooses the folder.
;
; makensis is given (cmake/WindowsInstaller.cmake does this):
;   VERSION   the program's version
;   STAGE     the folder holding the files to install, as they are to be laid out
;   ICON      the programs' icon, for the installer and the uninstaller
;   LICENSE   the licence text the installer shows
;   FILES     an include file that installs each file of STAGE (File lines)
;   REMOVE    an include file that removes each of them again (Delete and RMDir lines)
;   OUTFILE   the installer to write

; A 64-bit installer for the 64-bit programs: it writes to the 64-bit
; Program Files and registry, and 32-bit Windows refuses to start it.
Target amd64-unicode
SetCompressor /SOLID lzma
; The files' times stay out of the installer, so that the same files give
; the same installer (installed files take the time of their install).
SetDateSave off
RequestExecutionLevel admin

!include "MUI2.nsh"

!define APP "Quorvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

Section "Install"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !cd "${STAGE}"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\quorvane.exe" "" "$INSTDIR\quorvane.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvane.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only the installed files go, one by one, and then the folders if they are
; empty: a folder the user chose that holds files of their own keeps them.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}.lnk"
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

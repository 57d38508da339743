; The installer of Kerbwise for Windows, for one user: no administrator rights, the program
; and its texts in the user's programs folder, a Start-menu entry, and an uninstaller in the
; user's list of installed apps. /S installs and uninstalls without a question.
;   makensis -DVERSION=... -DFOLDER=<the zip's folder> -DFILES=<installed.nsh>
;            -DUNFILES=<uninstalled.nsh> -DICON=<ico> -DOUTFILE=<exe> kerbwise.nsi
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kerbwise"

Name "Kerbwise ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kerbwise"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext current
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Kerbwise.lnk" "$INSTDIR\kerbwise.exe"
  WriteRegStr HKCU "${KEY}" "DisplayName" "Kerbwise"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "The Kerbwise developers"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\kerbwise.exe"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: a folder the user chose keeps anything else in it.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Kerbwise.lnk"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
SectionEnd

; The installer of Kerbwise for Windows, for one user: no administrator rights, the program
; and its texts in the user's programs folder, a Start-menu entry, Kerbwise under "Open with"
; for .3do and .trk files, and an uninstaller in the user's list of installed apps. /S installs
; and uninstalls without a question.
;   makensis -DVERSION=... -DURL=<the project's page> -DSIZE=<KiB installed> -DCOPYRIGHT=...
;            -DORIGINAL_NAME=<the installer's file name>
;            -DSTAGED=<staged.nsh> -DSWAPPED=<swapped.nsh> -DRESTORED=<restored.nsh>
;            -DUNFILES=<uninstalled.nsh> -DICON=<ico> -DOUTFILE=<exe> kerbwise.nsi
; The installer never leaves a mixture of old and new files: it puts every new file into a
; folder of its own inside the install folder, then moves each old file aside and the new one
; into its place, and on any failure moves every old file back. A Kerbwise that runs from the
; install folder holds its program files, so the installer and the uninstaller first ask for it
; to be closed; silent (/S), they end with status 2 and change nothing.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
!include LogicLib.nsh
!include FileFunc.nsh
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kerbwise"
; Inside the install folder, so that moving a file between them is a rename on one disk.
!define NEW "$INSTDIR\~kerbwise-new"
!define OLD "$INSTDIR\~kerbwise-old"
; The program as Windows' "Open with" knows it, for this user.
!define CLASSES "Software\Classes"
!define APP "${CLASSES}\Applications\kerbwise.exe"
!define OPEN '"$INSTDIR\kerbwise.exe" "%1"'

Name "Kerbwise ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kerbwise"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"

; What Windows shows of the installer: its version information and a manifest of the program's.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Kerbwise"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "The Kerbwise developers"
VIAddVersionKey /LANG=1033 "FileDescription" "Kerbwise ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "${ORIGINAL_NAME}"
XPStyle on
ManifestDPIAware true
ManifestDPIAwareness PerMonitorV2
ManifestSupportedOS Win10
ManifestLongPathAware true

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Sets $R0 to PROGRAM if it runs from the install folder: Windows lets no one write the file of
; a running program.
!macro FindRunning PROGRAM
  ${If} ${FileExists} "$INSTDIR\${PROGRAM}"
    ClearErrors
    FileOpen $R1 "$INSTDIR\${PROGRAM}" a
    ${If} ${Errors}
      StrCpy $R0 "${PROGRAM}"
    ${Else}
      FileClose $R1
    ${EndIf}
  ${EndIf}
!macroend

; Asks, with Retry and Cancel, until no Kerbwise runs from the install folder; Cancel, or a
; silent run, ends with status 2 and nothing changed.
!macro WaitUntilClosed WHAT
  ${Do}
    StrCpy $R0 ""
    !insertmacro FindRunning kerbwise.exe
    !insertmacro FindRunning kerbwise-cli.exe
    ${If} $R0 == ""
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Kerbwise is running from $\"$INSTDIR$\" ($R0), so it cannot be ${WHAT}.$\r$\n$\r$\nClose every Kerbwise window and command, then choose Retry; or choose Cancel to leave Kerbwise as it is." \
      /SD IDCANCEL IDRETRY +3
    SetErrorLevel 2
    Quit
  ${Loop}
!macroend

; Kerbwise in the "Open with" lists of files named *EXT: a file type of its own (Kerbwise.EXT)
; and its name in the extension's lists. The extension's own default, another program's
; choice, is never set.
!macro OfferToOpen EXT DESCRIPTION
  WriteRegStr HKCU "${CLASSES}\Kerbwise${EXT}" "" "${DESCRIPTION}"
  WriteRegStr HKCU "${CLASSES}\Kerbwise${EXT}\shell\open\command" "" '${OPEN}'
  WriteRegNone HKCU "${CLASSES}\${EXT}\OpenWithProgids" "Kerbwise${EXT}"
  WriteRegStr HKCU "${CLASSES}\${EXT}\OpenWithList\kerbwise.exe" "" ""
  WriteRegStr HKCU "${APP}\SupportedTypes" "${EXT}" ""
!macroend

; Takes away what OfferToOpen put there; the extension's keys go only once nothing else is in
; them.
!macro NoLongerOfferToOpen EXT
  DeleteRegKey HKCU "${CLASSES}\Kerbwise${EXT}"
  DeleteRegValue HKCU "${CLASSES}\${EXT}\OpenWithProgids" "Kerbwise${EXT}"
  DeleteRegKey HKCU "${CLASSES}\${EXT}\OpenWithList\kerbwise.exe"
  DeleteRegKey /ifnosubkeys /ifnovalues HKCU "${CLASSES}\${EXT}\OpenWithProgids"
  DeleteRegKey /ifnosubkeys /ifnovalues HKCU "${CLASSES}\${EXT}\OpenWithList"
  DeleteRegKey /ifnosubkeys /ifnovalues HKCU "${CLASSES}\${EXT}"
!macroend

; Tells Explorer that file types changed, so that its "Open with" menus show it at once.
!macro TypesChanged
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

Var Swapping

; Puts the install folder back as it was: each old file moved back, each new one removed.
Function RestoreOldFiles
  SetOutPath "$TEMP"
  ${If} $Swapping == 1
    !include "${RESTORED}"
  ${EndIf}
  RMDir /r "${NEW}"
  RMDir "$INSTDIR"
FunctionEnd

; The installer's own box about a file that NSIS could not write ends the run with Abort.
Function .onInstFailed
  Call RestoreOldFiles
FunctionEnd

Section
  SetShellVarContext current
  !insertmacro WaitUntilClosed "installed"
  StrCpy $Swapping 0
  RMDir /r "${NEW}"
  RMDir /r "${OLD}"
  ClearErrors
  !include "${STAGED}"
  WriteUninstaller "${NEW}\uninstall.exe"
  IfErrors failed
  StrCpy $Swapping 1
  ; A folder that is the installer's working folder cannot be removed.
  SetOutPath "$INSTDIR"
  !include "${SWAPPED}"
  RMDir /r "${OLD}"
  RMDir /r "${NEW}"
  CreateShortcut "$SMPROGRAMS\Kerbwise.lnk" "$INSTDIR\kerbwise.exe"
  WriteRegStr HKCU "${APP}" "FriendlyAppName" "Kerbwise"
  WriteRegStr HKCU "${APP}\shell\open\command" "" '${OPEN}'
  !insertmacro OfferToOpen .3do "Track object file"
  !insertmacro OfferToOpen .trk "Track file"
  !insertmacro TypesChanged
  ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
  WriteRegStr HKCU "${KEY}" "DisplayName" "Kerbwise"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "The Kerbwise developers"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\kerbwise.exe"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "InstallDate" "$2$1$0"
  WriteRegStr HKCU "${KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr HKCU "${KEY}" "HelpLink" "${URL}"
  WriteRegDWORD HKCU "${KEY}" "EstimatedSize" ${SIZE}
  ; Run in place (_?=, which must come last and unquoted), the uninstaller gives its own status
  ; and leaves no copy of itself in %TEMP%.
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
  Return
failed:
  Call RestoreOldFiles
  MessageBox MB_OK|MB_ICONSTOP \
    "Kerbwise could not be installed: $\"$R2$\" could not be replaced; another program may have it open.$\r$\n$\r$\nNothing was changed: the files in $\"$INSTDIR$\" are as they were. Close that program, then run the installer again." \
    /SD IDOK
  SetErrorLevel 2
  Quit
SectionEnd

; Only what the installer put there goes: a folder the user chose keeps anything else in it.
; The key and the uninstaller stay while any file of Kerbwise does.
Section "Uninstall"
  SetShellVarContext current
  !insertmacro WaitUntilClosed "uninstalled"
  StrCpy $R2 ""
  !include "${UNFILES}"
  ${If} $R2 != ""
    MessageBox MB_OK|MB_ICONSTOP \
      "Kerbwise could not be removed entirely: $\"$R2$\" could not be deleted; another program may have it open.$\r$\n$\r$\nClose that program, then uninstall Kerbwise again." \
      /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  Delete "$SMPROGRAMS\Kerbwise.lnk"
  !insertmacro NoLongerOfferToOpen .3do
  !insertmacro NoLongerOfferToOpen .trk
  DeleteRegKey HKCU "${APP}"
  !insertmacro TypesChanged
  DeleteRegKey HKCU "${KEY}"
  ; The running uninstaller cannot delete itself: a command that outlives it deletes it, and its
  ; folder if that is then empty (the install folder, or Windows' copy of it in %TEMP%), within
  ; a minute, looking once a second. It works in %TEMP%, since a working folder cannot go.
  SetOutPath "$TEMP"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Exec '"$SYSDIR\cmd.exe" /d /q /c for /l %i in (1,1,60) do (del /f /q "$EXEPATH" 2>nul & rd "$EXEDIR" 2>nul & if not exist "$EXEPATH" (exit) else ping -n 2 127.0.0.1 >nul )'
SectionEnd

; The Windows installer: the portable folder installed for the current user, with no
; administrator prompt, into a folder the user may write (the getter puts its tools beside the
; program), a Start-menu shortcut, an entry in the installed programs and an uninstaller.
; scripts/windows-bundle builds it with makensis, defining BUNDLE (the folder), FILES (an
; include of one Delete line per installed file), README (the installed copy's README.txt,
; which tells of the Start menu and of uninstalling), VERSION and OUTFILE.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define NAME "Downloader by Velsamo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelsamoDownloader"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Velsamo Downloader"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "${BUNDLE}\icon.ico"
!define MUI_UNICON "${BUNDLE}\icon.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\velsamo-downloader.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Install"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File /r "${BUNDLE}\*"
    File "/oname=README.txt" "${README}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; The working folder is the program's, where it reads icon.ico: SetOutPath's.
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\velsamo-downloader.exe" "" \
        "$INSTDIR\icon.ico"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Downloader by Velsamo developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\icon.ico"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; Only what the installer put there and what the program's getter put beside it: a file of
; the user's in the folder (a download saved there) stays, and with it the folder.
Section "Uninstall"
    SetShellVarContext current
    !include "${FILES}"
    Delete "$INSTDIR\yt-dlp.exe"
    Delete "$INSTDIR\deno.exe"
    Delete "$INSTDIR\.velsamo-got-tools"
    Delete "$INSTDIR\.yt-dlp.exe-*.new"
    Delete "$INSTDIR\.deno.exe-*.new"
    Delete "$INSTDIR\.yt-dlp.exe-*.previous"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR\platforms"
    RMDir "$INSTDIR\styles"
    RMDir "$INSTDIR\tls"
    RMDir "$INSTDIR\imageformats"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${NAME}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

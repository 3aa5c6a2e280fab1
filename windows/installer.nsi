# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

; The installer of the programs for Windows, per machine into Program Files\Morvela; in Russian,
; in English where Windows is English. Silent with /S, and so is its uninstaller. makensis is
; given VERSION, SOURCE (the folder of the programs), ICON, FILES (what the uninstaller removes)
; and OUTFILE by package.sh.
Unicode true
; 64-bit, as the programs are (and as Wine's wine64 runs).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; Signed where the build is given a certificate (sign.sh): the uninstaller as it is written into
; the installer; package.sh signs the installer itself once made.
!ifdef SIGN
!uninstfinalize '"${SIGN}" "%1"'
!endif

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvela"

Name "Morvela"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Morvela"
BrandingText "Morvela ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${SOURCE}\COPYING.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the language of every Windows that is not English.
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "Morvela"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка Morvela: тесты по биологии"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "Разработчики Morvela"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "GPL-3.0-or-later"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Morvela"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Morvela setup: biology tests"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "The Morvela developers"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "GPL-3.0-or-later"

Function .onInit
    ; For every user of the machine: the shortcuts in the common Start menu.
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    File /r "${SOURCE}\*.*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Morvela.lnk" "$INSTDIR\Morvela.exe"
    CreateShortcut "$SMPROGRAMS\Morvela 1.lnk" "$INSTDIR\Morvela 1.exe"

    ; Programs and Features.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Morvela"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Morvela developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Morvela.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Morvela.lnk"
    Delete "$SMPROGRAMS\Morvela 1.lnk"
    !include "${FILES}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

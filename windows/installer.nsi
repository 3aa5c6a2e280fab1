# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

; The installer of the programs for Windows, per machine into Program Files\Morvela, or for the
; user alone into %LOCALAPPDATA%\Programs\Morvela (with /CurrentUser, or run without administrator
; rights): the user's Start menu, the uninstall entry in HKCU, nothing of the machine's touched. An
; administrator is asked which, or takes /AllUsers (silently, the default); in Russian,
; in English where Windows is English. Silent with /S, and so is its uninstaller. makensis is
; given VERSION, SOURCE (the folder of the programs), ICON, FILES and PROGRAMS (the lists
; make_installer.sh writes from SOURCE), LONGEST_PATH (the longest path below the folder) and
; OUTFILE by make_installer.sh.
;
; Exit statuses, of the installer and of the uninstaller. The uninstall entry runs the uninstaller
; in place,  Uninstall.exe /S _?=FOLDER , so that its caller gets its status (without _?= it goes on
; in a copy of itself and ends at once with 0); a copy of it then removes Uninstall.exe and the
; folder once it has ended:
;   0  done: every file in place (uninstalling: every file removed)
;   1  cancelled by the user
;   2  failed while copying or removing; an upgrade's previous installation is put back (a file
;      held open by another program: nothing removed)
;   3  the target folder cannot be used: no such drive, a file, not writable, or too long a path
;      for the files below it (the limit of 260 characters)
;   4  a program of the installation is running; nothing was changed
;   5  a newer version is installed: not replaced (asked when not silent)
;   6  upgrade: /D= names another folder than the installed one; nothing was changed
;   7  uninstaller: not the one of the installation in the uninstall entry; nothing was removed
;   8  /AllUsers asked for without administrator rights; nothing was changed
; Each kind of installation has its own entry (HKLM or HKCU): its upgrades, repairs, downgrade
; checks and uninstaller look at that one alone.
Unicode true
; 64-bit, as the programs are (and as Wine's wine64 runs).
Target amd64-unicode
SetCompressor /SOLID lzma
; Elevated for an administrator, as the user for anyone else (who installs for herself).
RequestExecutionLevel highest
; Signed where the build is given a certificate (sign.sh): the uninstaller as it is written into
; the installer; package.sh signs the installer itself once made.
!ifdef SIGN
!uninstfinalize '"${SIGN}" "%1"'
!endif

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "LogicLib.nsh"
!include "${FILES}"
!include "${PROGRAMS}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvela"
!define STATUS_CANCELLED 1
!define STATUS_FAILED 2
!define STATUS_FOLDER 3
!define STATUS_IN_USE 4
!define STATUS_NEWER_INSTALLED 5
!define STATUS_OTHER_FOLDER 6
!define STATUS_NOT_THIS_INSTALLATION 7
!define STATUS_NO_RIGHTS 8
; Windows' limit on a path, its final NUL included.
!define MAX_PATH 260
!define GUIDE_RU "Руководство Morvela"
!define GUIDE_EN "Morvela guide"

Name "Morvela"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Morvela"
BrandingText "Morvela ${VERSION}"
; A file that cannot be written fails the installation; it is never skipped.
AllowSkipFiles off

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${SOURCE}\COPYING.txt"
!define MUI_PAGE_CUSTOMFUNCTION_PRE DirectoryPre
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the language of every Windows that is not English.
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString FolderTooLong ${LANG_RUSSIAN} "Путь к папке «$INSTDIR» слишком длинный: пути файлов в ней превысят предел Windows в ${MAX_PATH} символов. Выберите папку с более коротким путём."
LangString FolderTooLong ${LANG_ENGLISH} "The path of the folder $\"$INSTDIR$\" is too long: the paths of the files in it would exceed Windows' limit of ${MAX_PATH} characters. Choose a folder with a shorter path."
LangString FolderNoDrive ${LANG_RUSSIAN} "Диска папки «$INSTDIR» нет. Выберите папку на существующем диске."
LangString FolderNoDrive ${LANG_ENGLISH} "The drive of the folder $\"$INSTDIR$\" does not exist. Choose a folder on a drive that exists."
LangString FolderIsFile ${LANG_RUSSIAN} "«$INSTDIR» — это файл, а не папка. Выберите папку."
LangString FolderIsFile ${LANG_ENGLISH} "$\"$INSTDIR$\" is a file, not a folder. Choose a folder."
LangString FolderNotWritable ${LANG_RUSSIAN} "В папку «$INSTDIR» нельзя записать. Выберите другую папку."
LangString FolderNotWritable ${LANG_ENGLISH} "The folder $\"$INSTDIR$\" cannot be written to. Choose another folder."
LangString InUse ${LANG_RUSSIAN} "Программы Morvela запущены (занят файл «$INSTDIR\$1»). Закройте их и нажмите «Повтор»."
LangString InUse ${LANG_ENGLISH} "Morvela's programs are running (the file $\"$INSTDIR\$1$\" is in use). Close them and press Retry."
LangString FileHeld ${LANG_RUSSIAN} "Файл «$INSTDIR\$1» открыт другой программой и не может быть удалён. Ничего не удалено."
LangString FileHeld ${LANG_ENGLISH} "The file $\"$INSTDIR\$1$\" is held open by another program and cannot be removed. Nothing was removed."
LangString NewerInstalled ${LANG_RUSSIAN} "Установлена более новая версия Morvela, $InstalledVersion. Заменить её более старой версией ${VERSION}?"
LangString NewerInstalled ${LANG_ENGLISH} "A newer version of Morvela, $InstalledVersion, is installed. Replace it with the older version ${VERSION}?"
LangString NotThisInstallation ${LANG_RUSSIAN} "Эта программа удаления не относится к установленной Morvela: её папка «$INSTDIR» не папка установки. Ничего не удалено."
LangString NotThisInstallation ${LANG_ENGLISH} "This uninstaller does not belong to the installed Morvela: its folder $\"$INSTDIR$\" is not the installation's folder. Nothing was removed."
LangString FolderOtherKind ${LANG_RUSSIAN} "В папке «$INSTDIR» уже установлена Morvela другого вида (для всех пользователей или для одного). Выберите другую папку."
LangString FolderOtherKind ${LANG_ENGLISH} "The folder $\"$INSTDIR$\" holds the other kind of Morvela installation (for all users or for one). Choose another folder."
LangString NoRights ${LANG_RUSSIAN} "Для установки для всех пользователей нужны права администратора. Запустите установку без /AllUsers, чтобы установить Morvela только для себя."
LangString NoRights ${LANG_ENGLISH} "Installing for all users needs administrator rights. Run the installer without /AllUsers to install Morvela for yourself alone."
LangString ForWhom ${LANG_RUSSIAN} "Установить Morvela для всех пользователей этого компьютера?$\n$\n«Да» — для всех (в Program Files).$\n«Нет» — только для вас (в вашу папку программ)."
LangString ForWhom ${LANG_ENGLISH} "Install Morvela for every user of this computer?$\n$\nYes: for all users (into Program Files).$\nNo: for you alone (into your own programs folder)."
LangString GuideShortcut ${LANG_RUSSIAN} "${GUIDE_RU}"
LangString GuideShortcut ${LANG_ENGLISH} "${GUIDE_EN}"
LangString GuideFile ${LANG_RUSSIAN} "README.ru.html"
LangString GuideFile ${LANG_ENGLISH} "README.html"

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

; The folder and version of the installation the entry names, when its uninstaller is there.
Var Installed
Var InstalledVersion
Var Upgrade
; 1 for every user of the machine (HKLM, Program Files, the common Start menu), 0 for this user.
Var AllUsers
; The folder of the other kind's installation, which this one must not take.
Var OtherInstalled
; 1 once the previous installation is copied aside and the machine is being changed.
Var Changing

; A running program's .exe and the DLLs it loads cannot be opened for writing: $1 is set to the
; first such file of the installation.
!macro FileInUse FILE
    ${If} ${FileExists} "$INSTDIR\${FILE}"
    ${AndIf} $1 == ""
        ClearErrors
        FileOpen $0 "$INSTDIR\${FILE}" a
        ${If} ${Errors}
            StrCpy $1 "${FILE}"
        ${Else}
            FileClose $0
        ${EndIf}
    ${EndIf}
!macroend

; A file held open by another program that does not share its deletion (an editor, a virus
; scanner) cannot be removed: $1 is set to the first such file of the installation.
!macro FileRemovable FILE
    ${If} ${FileExists} "$INSTDIR\${FILE}"
    ${AndIf} $1 == ""
        ; DELETE, shared with every other opener, OPEN_EXISTING
        System::Call 'kernel32::CreateFileW(w "$INSTDIR\${FILE}", i 0x10000, i 7, p 0, i 3, i 0, p 0) p .r0'
        ${If} $0 == -1
            StrCpy $1 "${FILE}"
        ${Else}
            System::Call 'kernel32::CloseHandle(p r0)'
        ${EndIf}
    ${EndIf}
!macroend

; Before anything is changed: the programs closed, asked for until they are; silently, the status.
!macro WaitForProgramsClosed UN
Function ${UN}WaitForProgramsClosed
    retry:
    StrCpy $1 ""
    !insertmacro CheckFilesInUse
    ${If} $1 != ""
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(InUse)" /SD IDCANCEL IDRETRY retry
        SetErrorLevel ${STATUS_IN_USE}
        Quit
    ${EndIf}
FunctionEnd
!macroend
!insertmacro WaitForProgramsClosed ""
!insertmacro WaitForProgramsClosed "un."

; A folder as Windows sees it: an empty drive's root too, where FileExists "D:\*.*" (FindFirstFile)
; finds nothing, not even "." and "..".
!macro _IsFolder _a _b _t _f
    !insertmacro _LOGICLIB_TEMP
    System::Call 'kernel32::GetFileAttributesW(w `${_b}`) i .s'
    Pop $_LOGICLIB_TEMP
    ; INVALID_FILE_ATTRIBUTES: no such file or folder.
    IntCmp $_LOGICLIB_TEMP -1 `${_f}`
    IntOp $_LOGICLIB_TEMP $_LOGICLIB_TEMP & 0x10
    IntCmp $_LOGICLIB_TEMP 0 `${_f}` `${_t}` `${_t}`
!macroend
!define IsFolder `"" IsFolder`

!macro DeleteGuideShortcuts
    Delete "$SMPROGRAMS\${GUIDE_RU}.lnk"
    Delete "$SMPROGRAMS\${GUIDE_EN}.lnk"
!macroend

; $0: why $INSTDIR cannot take the installation, or "" when it can. Changes nothing: a folder
; made to try writing in it is removed again.
Function CheckFolder
    StrCpy $0 ""
    ${If} $OtherInstalled != ""
    ${AndIf} $OtherInstalled == $INSTDIR
        StrCpy $0 "$(FolderOtherKind)"
        Return
    ${EndIf}
    StrLen $1 "$INSTDIR"
    IntOp $1 $1 + ${LONGEST_PATH}
    ; The backslash between, and the final NUL.
    IntOp $1 $1 + 2
    ${If} $1 > ${MAX_PATH}
        StrCpy $0 "$(FolderTooLong)"
        Return
    ${EndIf}
    ${GetRoot} "$INSTDIR" $1
    ${If} $1 == ""
    ${OrIfNot} ${IsFolder} "$1\"
        StrCpy $0 "$(FolderNoDrive)"
        Return
    ${EndIf}
    ${If} ${FileExists} "$INSTDIR"
    ${AndIfNot} ${IsFolder} "$INSTDIR\"
        StrCpy $0 "$(FolderIsFile)"
        Return
    ${EndIf}
    ; The deepest folder of the path that exists: what is made below it is removed again.
    StrCpy $2 "$INSTDIR"
    ${DoUntil} ${IsFolder} "$2\"
        ${GetParent} "$2" $2
        ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
    ${Loop}
    ; (Testing the error flag clears it.)
    StrCpy $0 "$(FolderNotWritable)"
    ClearErrors
    CreateDirectory "$INSTDIR"
    ${IfNot} ${Errors}
        FileOpen $3 "$INSTDIR\morvela-setup-probe.tmp" w
        ${IfNot} ${Errors}
            FileClose $3
            Delete "$INSTDIR\morvela-setup-probe.tmp"
            ${IfNot} ${Errors}
                StrCpy $0 ""
            ${EndIf}
        ${EndIf}
    ${EndIf}
    StrCpy $3 "$INSTDIR"
    ${DoWhile} $3 != $2
        ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
        RMDir "$3"
        ${GetParent} "$3" $3
    ${Loop}
FunctionEnd

; $0: the folder /D= names on the command line, or "". NSIS puts its default in $INSTDIR when that
; folder's drive does not exist or it names a file, and takes /D= off $CMDLINE: read from Windows'.
Function RequestedFolder
    StrCpy $0 ""
    System::Call 'kernel32::GetCommandLineW() t .r1'
    StrLen $2 $1
    StrCpy $3 0
    ${DoWhile} $3 < $2
        StrCpy $4 $1 4 $3
        ${If} $4 S== " /D="
            IntOp $3 $3 + 4
            StrCpy $0 $1 "" $3
            ${ExitDo}
        ${EndIf}
        IntOp $3 $3 + 1
    ${Loop}
FunctionEnd

; For whom: $AllUsers, and the shell's folders and SHCTX set to match. /CurrentUser, or no
; administrator rights: this user; /AllUsers: every user, refused without the rights; else an
; administrator is asked, and silently it is every user.
Function ChooseUsers
    UserInfo::GetAccountType
    Pop $2
    ${GetParameters} $0
    StrCpy $AllUsers ""
    ClearErrors
    ${GetOptions} $0 "/AllUsers" $1
    ${IfNotThen} ${Errors} ${|} StrCpy $AllUsers 1 ${|}
    ClearErrors
    ${GetOptions} $0 "/CurrentUser" $1
    ${IfNotThen} ${Errors} ${|} StrCpy $AllUsers 0 ${|}
    ${If} $AllUsers == 1
    ${AndIf} $2 != "Admin"
        MessageBox MB_OK|MB_ICONSTOP "$(NoRights)" /SD IDOK
        SetErrorLevel ${STATUS_NO_RIGHTS}
        Quit
    ${EndIf}
    ${If} $AllUsers == ""
        ${If} $2 != "Admin"
            StrCpy $AllUsers 0
        ${Else}
            StrCpy $AllUsers 1
            MessageBox MB_YESNOCANCEL|MB_ICONQUESTION "$(ForWhom)" /SD IDYES IDYES chosen IDNO alone
            SetErrorLevel ${STATUS_CANCELLED}
            Quit
            alone:
            StrCpy $AllUsers 0
            chosen:
        ${EndIf}
    ${EndIf}
    ${If} $AllUsers == 1
        SetShellVarContext all
        StrCpy $INSTDIR "$PROGRAMFILES64\Morvela"
        ReadRegStr $OtherInstalled HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${Else}
        SetShellVarContext current
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Morvela"
        ReadRegStr $OtherInstalled HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${EndIf}
FunctionEnd

Function .onInit
    Call ChooseUsers
    ReadRegStr $Installed SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $InstalledVersion SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
    ; An upgrade goes where the installed version is, wherever that is.
    ${IfThen} $Installed != "" ${|} StrCpy $INSTDIR $Installed ${|}
    Call RequestedFolder
    ${IfThen} $0 != "" ${|} StrCpy $INSTDIR $0 ${|}
    ${If} $Installed != ""
    ${AndIf} ${FileExists} "$Installed\Uninstall.exe"
        ${VersionCompare} "${VERSION}" "$InstalledVersion" $0
        ${If} $0 == 2
            MessageBox MB_YESNO|MB_ICONQUESTION "$(NewerInstalled)" /SD IDNO IDYES downgrade
            SetErrorLevel ${STATUS_NEWER_INSTALLED}
            Quit
            downgrade:
        ${EndIf}
        ; Without /D= the folder is the installed one already.
        ${If} $INSTDIR != $Installed
            ${If} ${Silent}
                SetErrorLevel ${STATUS_OTHER_FOLDER}
                Quit
            ${EndIf}
            StrCpy $INSTDIR $Installed
        ${EndIf}
        StrCpy $Upgrade 1
    ${EndIf}
    ${If} ${Silent}
        Call CheckFolder
        ${If} $0 != ""
            SetErrorLevel ${STATUS_FOLDER}
            Quit
        ${EndIf}
        Call WaitForProgramsClosed
    ${EndIf}
FunctionEnd

; An upgrade keeps its folder: no page to choose another.
Function DirectoryPre
    ${If} $Upgrade == 1
        Call CheckFolder
        ${If} $0 != ""
            MessageBox MB_OK|MB_ICONSTOP "$0"
            SetErrorLevel ${STATUS_FOLDER}
            Quit
        ${EndIf}
        Call WaitForProgramsClosed
        Abort
    ${EndIf}
FunctionEnd

Function DirectoryLeave
    Call CheckFolder
    ${If} $0 != ""
        MessageBox MB_OK|MB_ICONSTOP "$0"
        Abort
    ${EndIf}
    Call WaitForProgramsClosed
FunctionEnd

; Each string after a "|": an INI file would drop the quotes around a whole value.
!macro SaveString NAME
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "${NAME}"
    WriteINIStr "$PLUGINSDIR\entry.ini" string "${NAME}" "|$0"
!macroend
!macro SaveNumber NAME
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "${NAME}"
    WriteINIStr "$PLUGINSDIR\entry.ini" number "${NAME}" "$0"
!macroend
!macro RestoreString NAME
    ReadINIStr $0 "$PLUGINSDIR\entry.ini" string "${NAME}"
    StrCpy $0 "$0" "" 1
    ${IfThen} $0 != "" ${|} WriteRegStr SHCTX "${UNINSTALL_KEY}" "${NAME}" "$0" ${|}
!macroend
!macro RestoreNumber NAME
    ReadINIStr $0 "$PLUGINSDIR\entry.ini" number "${NAME}"
    ${IfThen} $0 != "" ${|} WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "${NAME}" "$0" ${|}
!macroend
!macro EntryValues DO_STRING DO_NUMBER
    !insertmacro ${DO_STRING} DisplayName
    !insertmacro ${DO_STRING} DisplayVersion
    !insertmacro ${DO_STRING} Publisher
    !insertmacro ${DO_STRING} DisplayIcon
    !insertmacro ${DO_STRING} InstallLocation
    !insertmacro ${DO_STRING} UninstallString
    !insertmacro ${DO_STRING} QuietUninstallString
    !insertmacro ${DO_NUMBER} NoModify
    !insertmacro ${DO_NUMBER} NoRepair
    !insertmacro ${DO_NUMBER} EstimatedSize
!macroend

Section
    InitPluginsDir
    ${If} $Upgrade == 1
        ; The previous installation, its shortcuts and its entry aside, to be put back if the
        ; upgrade fails.
        ClearErrors
        CreateDirectory "$PLUGINSDIR\previous"
        CopyFiles /SILENT "$INSTDIR\*.*" "$PLUGINSDIR\previous"
        ${IfThen} ${Errors} ${|} Abort ${|}
        CreateDirectory "$PLUGINSDIR\shortcuts"
        CopyFiles /SILENT "$SMPROGRAMS\*.lnk" "$PLUGINSDIR\shortcuts"
        !insertmacro EntryValues SaveString SaveNumber
        StrCpy $Changing 1
        ; Its own uninstaller removes its files, the new version's as well as those it no longer
        ; ships; run from the copy, on the installed folder.
        ClearErrors
        ExecWait '"$PLUGINSDIR\previous\Uninstall.exe" /S _?=$INSTDIR' $0
        ${If} ${Errors}
        ${OrIf} $0 != 0
            DetailPrint "Uninstall.exe: $0"
            Abort
        ${EndIf}
    ${EndIf}
    StrCpy $Changing 1
    SetOutPath "$INSTDIR"
    ClearErrors
    File /r "${SOURCE}\*.*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    !insertmacro CreateProgramShortcuts
!if /FileExists "${SOURCE}\guide\README.html"
    CreateShortcut "$SMPROGRAMS\$(GuideShortcut).lnk" "$INSTDIR\guide\$(GuideFile)"
!endif

    ; Programs and Features.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Morvela"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Morvela developers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${FIRST_PROGRAM},0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ; In place, so that whoever runs them waits for the uninstall and gets its status.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" _?=$INSTDIR'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S _?=$INSTDIR'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${IfThen} ${Errors} ${|} Abort ${|}
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Nothing half done: what this version put in place is removed, and an upgrade's previous
; installation put back as it was.
Function .onInstFailed
    ${If} $Changing != 1
        Return
    ${EndIf}
    !insertmacro DeleteInstalledFiles
    Delete "$INSTDIR\Uninstall.exe"
    !insertmacro DeleteProgramShortcuts
    !insertmacro DeleteGuideShortcuts
    ${If} $Upgrade == 1
        CopyFiles /SILENT "$PLUGINSDIR\previous\*.*" "$INSTDIR"
        FindFirst $1 $2 "$PLUGINSDIR\shortcuts\*.lnk"
        ${DoWhile} $2 != ""
            ${IfNotThen} ${FileExists} "$SMPROGRAMS\$2" ${|} CopyFiles /SILENT "$PLUGINSDIR\shortcuts\$2" "$SMPROGRAMS" ${|}
            FindNext $1 $2
        ${Loop}
        FindClose $1
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
        !insertmacro EntryValues RestoreString RestoreNumber
    ${Else}
        !insertmacro RemoveInstalledFolders
        RMDir "$INSTDIR"
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}
FunctionEnd

; The uninstaller's copy (un.onUninstSuccess): once the uninstaller run in place, process $1, has
; ended, its file and the folder, unless the programs have been installed again meanwhile (the
; entry of its own kind, which un.onInit chose from /CurrentUser). What still cannot be removed
; (the uninstaller still running after a minute) goes when Windows starts next, as the copy itself
; does.
Function un.RemoveUninstaller
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
    ${If} $2 != 0
        System::Call 'kernel32::WaitForSingleObject(p r2, i 60000) i'
        System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    ReadRegStr $3 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $3 == ""
        Delete /REBOOTOK "$INSTDIR\Uninstall.exe"
        RMDir /REBOOTOK "$INSTDIR"
    ${EndIf}
    Delete /REBOOTOK "$EXEPATH"
    SetErrorLevel 0
    Quit
FunctionEnd

; Only the installation this uninstaller belongs to: the entry whose folder is its own, for all
; users (HKLM) or for this user (HKCU); the shortcuts and the entry of that kind alone.
Function un.onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/CurrentUser" $1
    ${If} ${Errors}
        SetShellVarContext all
        StrCpy $AllUsers 1
    ${Else}
        SetShellVarContext current
        StrCpy $AllUsers 0
    ${EndIf}
    ClearErrors
    ${GetOptions} $0 "/REMOVE=" $1
    ${IfNotThen} ${Errors} ${|} Call un.RemoveUninstaller ${|}
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $0 == $INSTDIR
        SetShellVarContext all
        StrCpy $AllUsers 1
    ${ElseIf} $1 != ""
    ${AndIf} $1 == $INSTDIR
        SetShellVarContext current
        StrCpy $AllUsers 0
    ${Else}
        MessageBox MB_OK|MB_ICONSTOP "$(NotThisInstallation)" /SD IDOK
        SetErrorLevel ${STATUS_NOT_THIS_INSTALLATION}
        Quit
    ${EndIf}
    Call un.WaitForProgramsClosed
FunctionEnd

Section "Uninstall"
    ; Nothing removed while a file cannot be.
    StrCpy $1 ""
    !insertmacro CheckFilesRemovable
    ${If} $1 != ""
        DetailPrint "$(FileHeld)"
        Abort
    ${EndIf}
    ClearErrors
    !insertmacro DeleteInstalledFiles
    ; A file left: still listed, to be removed again.
    ${IfThen} ${Errors} ${|} Abort ${|}
    !insertmacro RemoveInstalledFolders
    !insertmacro DeleteProgramShortcuts
    !insertmacro DeleteGuideShortcuts
    ; Run in place, it cannot remove its own file on Windows: its copy does (un.onUninstSuccess).
    ${If} $EXEDIR != $INSTDIR
        Delete "$INSTDIR\Uninstall.exe"
        RMDir "$INSTDIR"
    ${EndIf}
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

; Run in place: a copy of it in the temporary folder waits for it to end, then removes its file and
; the folder.
Function un.onUninstSuccess
    ${If} $EXEDIR == $INSTDIR
        GetTempFileName $0
        System::Call 'kernel32::GetCurrentProcessId() i .r1'
        ; The copy looks at the entry of this installation's kind.
        StrCpy $2 ""
        ${IfThen} $AllUsers == 0 ${|} StrCpy $2 "/CurrentUser " ${|}
        ClearErrors
        CopyFiles /SILENT "$EXEPATH" "$0"
        ${IfNot} ${Errors}
            Exec '"$0" /S $2/REMOVE=$1 _?=$INSTDIR'
        ${EndIf}
        ${If} ${Errors}
            Delete "$0"
            SetErrorLevel ${STATUS_FAILED}
        ${EndIf}
    ${EndIf}
FunctionEnd

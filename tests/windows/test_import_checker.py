# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The import check of pe_imports.py tried on itself, with any MinGW compiler (32- or 64-bit): its
reader of import tables against objdump's reading of the build's programs and DLLs and of small
programs made here, and its findings on those programs, each made to ask for one thing Windows 7
SP1 lacks (or for nothing it lacks)."""

import os
import re
import subprocess

import pytest

from pe_imports import read_pe, shipped_files, windows7_findings


@pytest.fixture(scope="module")
def folder(options):
    return os.path.join(options.build_dir, "Morvela")


def objdump_imports(objdump, path):
    """The imports as objdump -p lists them: under each "DLL Name:", one line per function, its
    address, its hint and its name, or for an import by ordinal, the thunk itself (the ordinal in
    its low 16 bits: what objdump prints as the ordinal there differs between 32 and 64 bits)
    and <none>."""
    imports, functions = {}, None
    for line in subprocess.run([objdump, "-p", path], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        name = re.match(r"\s*DLL Name: (.+)", line)
        if name:
            functions = imports.setdefault(name.group(1), [])
            continue
        member = re.match(r"\t([0-9a-f]+)\t\s*[0-9a-f]+\s+(\S+)", line)
        if member and functions is not None:
            thunk, function = member.groups()
            functions.append(f"#{int(thunk, 16) & 0xFFFF}" if function == "<none>" else function)
        elif line.startswith(("The Delay Import", "There is a first thunk")):
            functions = None
    return imports


def test_the_reader_reads_what_objdump_reads(folder, options):
    for file in shipped_files(folder):
        path = os.path.join(folder, file)
        assert read_pe(path).imports == objdump_imports(options.objdump, path), file


# A program of one call, or a DLL the program imports: what it is built from, the libraries
# and options it is linked with, and what the check finds in a folder of it (with a DLL of the
# folder's own, "beside.dll", at its top or in a subfolder).
SYSTEM_CALL = "#include <windows.h>\nint main(void) { return (int)GetTickCount(); }\n"
CASES = {
    "Windows 7's own functions": (SYSTEM_CALL, [], []),
    "a function of Windows 10": (
        "#include <windows.h>\n__declspec(dllimport) UINT WINAPI GetDpiForWindow(HWND);\n"
        "int main(void) { return (int)GetDpiForWindow(0); }\n",
        ["-luser32"], ["program.exe: imports GetDpiForWindow of USER32.dll, which Windows 7 SP1 "
                       "lacks"]),
    "a DLL of Windows 8.1": (
        "#include <windows.h>\n__declspec(dllimport) HRESULT WINAPI GetDpiForMonitor"
        "(HMONITOR, int, UINT *, UINT *);\nint main(void) { UINT x, y; "
        "return (int)GetDpiForMonitor(0, 0, &x, &y); }\n",
        ["-lshcore"], ["program.exe: imports SHCORE.dll, which is neither shipped beside it nor "
                       "part of Windows 7 SP1"]),
    "an API set of Windows 8": (
        "#include <windows.h>\n__declspec(dllimport) BOOL WINAPI WaitOnAddress"
        "(volatile VOID *, PVOID, SIZE_T, DWORD);\nint main(void) { int a = 0, b = 1; "
        "return WaitOnAddress(&a, &b, sizeof a, 0); }\n",
        ["-lsynchronization"], ["program.exe: imports api-ms-win-core-synch-l1-2-0.dll "
                                "(WaitOnAddress), which is neither shipped beside it nor part "
                                "of Windows 7 SP1"]),
    "a file marked for Windows 8": (
        SYSTEM_CALL, ["-Wl,--major-subsystem-version,6", "-Wl,--minor-subsystem-version,2"],
        ["program.exe: needs Windows 6.2 (its subsystem version)"]),
    "a function by ordinal": (
        "__declspec(dllimport) int ByNumber(int);\n"
        "int main(void) { return ByNumber(1); }\n",
        ["uxtheme.def"], ["program.exe: imports uxtheme.dll #420 by ordinal, which no list here "
                          "can vouch for"]),
    "a DLL shipped beside it": (
        "__declspec(dllimport) int beside(void);\nint main(void) { return beside(); }\n",
        ["beside.dll"], []),
    "a DLL shipped elsewhere": (
        "__declspec(dllimport) int beside(void);\nint main(void) { return beside(); }\n",
        ["plugins/beside.dll"], ["program.exe: imports beside.dll, which is neither shipped "
                                 "beside it nor part of Windows 7 SP1"]),
}


@pytest.mark.parametrize("case", CASES)
def test_the_check_finds_what_windows7_lacks(case, options, tmp_path):
    source, link, findings = CASES[case]
    (tmp_path / "program.c").write_text(source)
    (tmp_path / "beside.c").write_text("__declspec(dllexport) int beside(void) { return 0; }\n")
    # An import library of functions known by number only, as dlltool makes it from a .def.
    (tmp_path / "uxtheme.def").write_text("LIBRARY uxtheme.dll\nEXPORTS\nByNumber @420 NONAME\n")
    if "uxtheme.def" in link:
        dlltool = os.path.basename(options.compiler).split("-g++")[0] + "-dlltool"
        subprocess.run([dlltool, "-d", "uxtheme.def", "-l", "uxtheme.a"], cwd=tmp_path,
                       check=True)
        link = ["uxtheme.a" if option == "uxtheme.def" else option for option in link]
    dlls = [option for option in link if option.endswith(".dll")]
    for dll in dlls:
        os.makedirs(os.path.dirname(tmp_path / dll), exist_ok=True)
        subprocess.run([options.compiler, "-shared", "-static-libgcc", "-o", dll, "-x", "c",
                        "beside.c"], cwd=tmp_path, check=True)
    # As C, whatever the compiler's language: the functions by their own names; GCC's runtime
    # linked in, so that only what the case asks for is imported.
    subprocess.run([options.compiler, "-static-libgcc", "-o", "program.exe", "-x", "c",
                    "program.c", "-x", "none", *link], cwd=tmp_path, check=True)
    os.remove(tmp_path / "program.c")
    os.remove(tmp_path / "beside.c")
    assert windows7_findings(tmp_path) == findings
    # The ordinal and the import of a DLL of one's own are read as objdump reads them too.
    program = tmp_path / "program.exe"
    assert read_pe(program).imports == objdump_imports(options.objdump, program)

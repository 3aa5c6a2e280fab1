# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What a Windows program or DLL asks of the loader, read from its file, and whether Windows 7 SP1
can give it.

    read_pe(path) -> Image: .machine, .subsystem_version, .imports {dll: [function or #ordinal]},
                            .manifest (the bytes of the manifest compiled in, or None)
    windows7_findings(folder) -> ["file: what Windows 7 SP1 lacks", ...] for every .exe and .dll
                                 under folder (none for a folder Windows 7 SP1 starts)
    python3 pe_imports.py FOLDER  prints those findings; status 1 if there are any

What such a check can prove and what it cannot: the loader resolves every import before the
first line of a program runs, and stops at the first DLL or function it cannot find ("The
procedure entry point GetDpiForWindow could not be located"). So a file whose imports name a DLL
that is neither beside it nor one of WINDOWS7_DLLS cannot start on Windows 7, and one that names
a function of NEWER_FUNCTIONS cannot either: those findings are certain. Their absence is weaker.
WINDOWS7_DLLS lists DLLs that Windows 7 SP1 has, but the function lists are of functions known to
have come with Windows 8 or later, not of everything Windows 7's DLLs export (that would need
Windows 7's own DLLs to read; Wine's export newer functions too): a newer function missing from
the lists passes unseen. Nor can it see what a program looks up while it runs (LoadLibrary and
GetProcAddress: Qt's own look-ups of GetDpiForWindow or shcore.dll, which are the fallbacks
Windows 7 needs; a DLL loaded at its first call, which GNU ld does not record in the headers), a
flag or structure a Windows 7 function refuses (LOAD_LIBRARY_SEARCH_* before its update
KB2533623), COM interfaces, or anything a function does. An import by ordinal of a
system DLL is a finding too: the lists name functions, and an ordinal's meaning differs between
versions of Windows.
"""

import os
import struct
import sys

# The DLLs of Windows 7 SP1's system folder that a program of this kind may import. The API sets
# (api-ms-win-*) are left out on purpose: Windows 7 has only the first of them, and a build that
# imports one was built for a later Windows.
WINDOWS7_DLLS = frozenset(name.lower() for name in """
    advapi32.dll authz.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll d3d9.dll
    d3d10.dll d3d10_1.dll d3d11.dll d3dcompiler_43.dll dbghelp.dll dnsapi.dll dwmapi.dll
    dwrite.dll dxgi.dll gdi32.dll gdiplus.dll glu32.dll hid.dll imm32.dll iphlpapi.dll
    kernel32.dll mpr.dll msimg32.dll msvcrt.dll mswsock.dll ncrypt.dll netapi32.dll normaliz.dll
    ntdll.dll ole32.dll oleacc.dll oleaut32.dll opengl32.dll powrprof.dll propsys.dll psapi.dll
    rpcrt4.dll secur32.dll setupapi.dll shell32.dll shfolder.dll shlwapi.dll uiautomationcore.dll
    urlmon.dll user32.dll userenv.dll usp10.dll uxtheme.dll version.dll winhttp.dll wininet.dll
    winmm.dll winspool.drv wintrust.dll ws2_32.dll wtsapi32.dll
""".split())

# Functions of those DLLs that came with Windows 8 or later (the version in the comment), which
# the loader of Windows 7 SP1 does not find.
NEWER_FUNCTIONS = {
    "kernel32.dll": {
        # 8
        "CopyFile2", "CreateFile2", "CreateFileMappingFromApp", "GetCurrentPackageFullName",
        "GetCurrentPackageId", "GetCurrentPackagePath", "GetCurrentThreadStackLimits",
        "GetFirmwareType", "GetOverlappedResultEx", "GetPackageFamilyName",
        "GetProcessMitigationPolicy", "GetSystemTimePreciseAsFileTime", "GetThreadInformation",
        "InitializeSynchronizationBarrier", "EnterSynchronizationBarrier",
        "DeleteSynchronizationBarrier", "MapViewOfFileFromApp", "PrefetchVirtualMemory",
        "SetProcessMitigationPolicy", "SetThreadInformation", "WaitOnAddress",
        "WakeByAddressAll", "WakeByAddressSingle",
        # 8.1
        "DiscardVirtualMemory", "OfferVirtualMemory", "ReclaimVirtualMemory",
        # 10
        "GetThreadDescription", "SetThreadDescription", "QueryInterruptTime",
        "QueryInterruptTimePrecise", "QueryUnbiasedInterruptTimePrecise", "VirtualAllocFromApp",
        "GetUserDefaultGeoName",
        # 7 only with update KB2533623, which a Windows 7 SP1 need not have
        "AddDllDirectory", "RemoveDllDirectory", "SetDefaultDllDirectories",
    },
    "user32.dll": {
        # 8
        "EnableMouseInPointer", "GetAutoRotationState", "GetCurrentInputMessageSource",
        "GetDisplayAutoRotationPreferences", "GetPointerDevice", "GetPointerDevices",
        "GetPointerFrameInfo", "GetPointerInfo", "GetPointerPenInfo", "GetPointerTouchInfo",
        "GetPointerType", "InitializeTouchInjection", "InjectTouchInput",
        "IsMouseInPointerEnabled", "RegisterPointerDeviceNotifications",
        "RegisterSuspendResumeNotification", "SetDisplayAutoRotationPreferences",
        "SkipPointerFrameMessages", "UnregisterSuspendResumeNotification",
        # 8.1
        "LogicalToPhysicalPointForPerMonitorDPI", "PhysicalToLogicalPointForPerMonitorDPI",
        # 10
        "AdjustWindowRectExForDpi", "AreDpiAwarenessContextsEqual", "EnableNonClientDpiScaling",
        "GetAwarenessFromDpiAwarenessContext", "GetDialogDpiChangeBehavior", "GetDpiForSystem",
        "GetDpiForWindow", "GetDpiFromDpiAwarenessContext", "GetSystemDpiForProcess",
        "GetSystemMetricsForDpi", "GetThreadDpiAwarenessContext", "GetWindowDpiAwarenessContext",
        "IsValidDpiAwarenessContext", "SetDialogDpiChangeBehavior",
        "SetProcessDpiAwarenessContext", "SetThreadDpiAwarenessContext",
        "SetThreadDpiHostingBehavior", "SystemParametersInfoForDpi",
    },
    "gdi32.dll": {"D3DKMTOpenAdapterFromLuid"},  # 8
    "ole32.dll": {"CoDecrementMTAUsage", "CoIncrementMTAUsage"},  # 8
    "uxtheme.dll": {"OpenThemeDataForDpi"},  # 10
    "dxgi.dll": {"CreateDXGIFactory2", "DXGIGetDebugInterface1"},  # 8.1
    "d3d11.dll": {"D3D11On12CreateDevice"},  # 10
    "advapi32.dll": {"EventSetInformation"},  # 8
    "bcrypt.dll": {"BCryptHash", "BCryptKeyDerivation"},  # 10, 8
    "ws2_32.dll": {"GetAddrInfoExCancel", "GetAddrInfoExOverlappedResult"},  # 8
    "uiautomationcore.dll": {
        "UiaDisconnectAllProviders", "UiaDisconnectProvider", "UiaIAccessibleFromProvider",  # 8
        "UiaRaiseChangesEvent", "UiaRaiseNotificationEvent",  # 10 1703, 1709
        "UiaRaiseActiveTextPositionChangedEvent",  # 10 1809
    },
}

# For the API sets that forward to those DLLs: api-ms-win-core-synch-l1-2-0.dll is WaitOnAddress's.
ALL_NEWER_FUNCTIONS = frozenset().union(*NEWER_FUNCTIONS.values())

MACHINES = {0x14C: "i386", 0x8664: "x86-64", 0xAA64: "arm64"}


class Image:
    def __init__(self, machine, subsystem_version, imports, manifest):
        self.machine = machine
        self.subsystem_version = subsystem_version
        self.imports = imports
        self.manifest = manifest


class Reader:
    """The file's bytes, addressed by the relative virtual addresses its headers give."""

    def __init__(self, data, sections):
        self.data = data
        self.sections = sections  # (address, size, file offset)

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f"address {rva:#x} lies in no section")

    def unpack(self, form, rva):
        return struct.unpack_from(form, self.data, self.offset(rva))

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def names(self, table, wide):
        """The functions a table of thunks names: by name, or "#ordinal"."""
        form, flag = ("<Q", 1 << 63) if wide else ("<I", 1 << 31)
        step = struct.calcsize(form)
        names = []
        while True:
            (thunk,) = self.unpack(form, table)
            if thunk == 0:
                return names
            if thunk & flag:
                names.append(f"#{thunk & 0xFFFF}")
            else:
                names.append(self.string((thunk & 0x7FFFFFFF) + 2))  # past the hint
            table += step

    def resource(self, root, kind):
        """The bytes of the first resource of that kind (a number) under the resource directory
        at root, or None: the directory goes by kind, then name, then language."""
        wanted, address = kind, root
        while True:
            named, numbered = self.unpack("<HH", address + 12)
            entries = [self.unpack("<II", address + 16 + 8 * index)
                       for index in range(named + numbered)]
            if wanted is not None:
                entries = [entry for entry in entries if entry[0] == wanted]
            if not entries:
                return None
            wanted, offset = None, entries[0][1]
            if not offset & (1 << 31):
                data, size = self.unpack("<II", root + offset)
                start = self.offset(data)
                return self.data[start:start + size]
            address = root + (offset & 0x7FFFFFFF)


def read_pe(path):
    with open(path, "rb") as file:
        data = file.read()
    if data[:2] != b"MZ":
        raise ValueError(f"{path} is not a Windows program or DLL")
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(f"{path} has no PE header")
    machine, section_count = struct.unpack_from("<HH", data, pe + 4)
    (optional_size,) = struct.unpack_from("<H", data, pe + 20)
    optional = pe + 24
    (magic,) = struct.unpack_from("<H", data, optional)
    wide = {0x10B: False, 0x20B: True}[magic]
    subsystem_version = struct.unpack_from("<HH", data, optional + 48)
    directories = optional + (112 if wide else 96)
    (directory_count,) = struct.unpack_from("<I", data, directories - 4)

    sections = []
    for index in range(section_count):
        header = optional + optional_size + 40 * index
        size, address, raw_size, raw = struct.unpack_from("<IIII", data, header + 8)
        sections.append((address, max(size, raw_size), raw))
    reader = Reader(data, sections)

    imports = {}
    # The second directory is the imports'.
    descriptor = 0
    if directory_count > 1:
        (descriptor,) = struct.unpack_from("<I", data, directories + 8)
    while descriptor:
        names, _, _, name, first = reader.unpack("<IIIII", descriptor)
        if name == 0:
            break
        imports[reader.string(name)] = reader.names(names or first, wide)
        descriptor += 20
    # The third directory is the resources'; a program's manifest is its resource of kind 24.
    manifest = None
    if directory_count > 2:
        (resources,) = struct.unpack_from("<I", data, directories + 16)
        if resources:
            manifest = reader.resource(resources, 24)
    return Image(MACHINES.get(machine, hex(machine)), subsystem_version, imports, manifest)


def shipped_files(folder):
    """Every .exe and .dll under folder, by its path relative to it."""
    found = []
    for place, _, files in os.walk(folder):
        for name in files:
            if name.lower().endswith((".exe", ".dll")):
                found.append(os.path.relpath(os.path.join(place, name), folder))
    return sorted(found)


def windows7_findings(folder):
    files = shipped_files(folder)
    # The loader looks beside the program: the DLLs of the folder's top, where the programs lie.
    beside = {os.path.basename(file).lower() for file in files if os.sep not in file}
    findings = []
    for file in files:
        image = read_pe(os.path.join(folder, file))
        # Windows 7 refuses a file that says it needs a later Windows (6.2 is Windows 8).
        if tuple(image.subsystem_version) > (6, 1):
            findings.append(f"{file}: needs Windows {image.subsystem_version[0]}."
                            f"{image.subsystem_version[1]} (its subsystem version)")
        for dll, functions in image.imports.items():
            key = dll.lower()
            if key in beside:
                continue
            if key not in WINDOWS7_DLLS:
                newer = sorted(set(functions) & ALL_NEWER_FUNCTIONS)
                named = f" ({', '.join(newer)})" if newer else ""
                findings.append(f"{file}: imports {dll}{named}, which is neither shipped beside "
                                f"it nor part of Windows 7 SP1")
                continue
            for function in functions:
                if function in NEWER_FUNCTIONS.get(key, ()):
                    findings.append(f"{file}: imports {function} of {dll}, which Windows 7 SP1 "
                                    f"lacks")
                elif function.startswith("#"):
                    findings.append(f"{file}: imports {dll} {function} by ordinal, which no "
                                    f"list here can vouch for")
    return findings


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: pe_imports.py FOLDER")
    found = windows7_findings(sys.argv[1])
    print("\n".join(found))
    sys.exit(1 if found else 0)

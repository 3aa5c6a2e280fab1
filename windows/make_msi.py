#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Makes the Windows Installer package of the programs' folder, for deployment by Group Policy
or Intune: per machine into Program Files\\Morvela, every file of the folder in a component of
its own, a Start menu shortcut for each program, and major upgrades by a fixed upgrade code.

    make_msi.py --folder FOLDER --version X.Y.Z --icon ICON.ico --output OUT.msi PROGRAM.exe...

The WiX source is written next to OUT.msi (OUT.wxs) and built by Debian's wixl. PROGRAM.exe are
the programs' file names at the folder's top."""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import uuid
import xml.etree.ElementTree as ET

# Windows Installer finds an installed Morvela by this code, whatever its version: never change
# it, or a new version installs beside the old one instead of replacing it.
UPGRADE_CODE = "797f8718-cf5e-410b-98f4-bf55ef78046e"
# The names the product and component codes are derived from, so that a file keeps its component
# code from one build and one version to the next, as Windows Installer requires.
NAMESPACE = uuid.UUID("75349414-d69e-4402-a6c9-2a5f4e970996")

MANUFACTURER = "The Morvela developers"
PRODUCT = "Morvela"
GUIDE = "guide/README.ru.html"
GUIDE_SHORTCUT = "Руководство Morvela"
# One message in both languages: a package carries one language, and Windows shows this one as
# it stands whatever the language of the machine.
DOWNGRADE_MESSAGE = ("Установлена более новая версия Morvela; чтобы поставить эту, сначала "
                     "удалите ту. A newer version of Morvela is installed; to install this one, "
                     "remove that one first.")
# Russian: its code page holds the Cyrillic names and messages, and the Latin ones.
LANGUAGE = "1049"
CODEPAGE = "1251"


def code(kind, path):
    return uuid.uuid5(NAMESPACE, f"{kind}:{path}")


def identifier(kind, path):
    """An MSI identifier for a file, component or folder, the same for the same path."""
    return f"{kind}_{code(kind, path).hex}"


def product_version(version):
    """The version as Windows Installer compares it: major.minor.build, within its limits."""
    match = re.fullmatch(r"(\d+)\.(\d+)\.(\d+)", version)
    if not match or int(match[1]) > 255 or int(match[2]) > 255 or int(match[3]) > 65535:
        raise SystemExit(f"make_msi.py: {version!r} is not major.minor.build "
                         "(at most 255.255.65535)")
    return version


def walk(folder):
    """The folder's subfolders and files, each as a path relative to it with "/", sorted."""
    folders, files = [], []
    for where, subfolders, names in os.walk(folder):
        subfolders.sort()
        relative = os.path.relpath(where, folder).replace(os.sep, "/")
        for name in subfolders:
            folders.append(name if relative == "." else f"{relative}/{name}")
        for name in sorted(names):
            files.append(name if relative == "." else f"{relative}/{name}")
    return folders, files


def element(parent, tag, **attributes):
    return ET.SubElement(parent, tag, {key: value for key, value in attributes.items()
                                       if value is not None})


def source(folder, version, icon, programs, here):
    """The WiX source, naming the files by their paths from here, where wixl runs: it finds a
    file by no other path."""
    folders, files = walk(folder)
    for program in programs:
        if program not in files:
            raise SystemExit(f"make_msi.py: {program} is not at the top of {folder}")

    wix = ET.Element("Wix", xmlns="http://schemas.microsoft.com/wix/2006/wi")
    product = element(wix, "Product", Id=str(code("product", version)), Name=PRODUCT,
                      Language=LANGUAGE, Codepage=CODEPAGE, Version=version,
                      Manufacturer=MANUFACTURER, UpgradeCode=UPGRADE_CODE)
    element(product, "Package", InstallerVersion="500", Compressed="yes",
            InstallScope="perMachine", Languages=LANGUAGE, SummaryCodepage=CODEPAGE,
            Manufacturer=MANUFACTURER, Description=f"{PRODUCT} {version}")
    element(product, "MajorUpgrade", DowngradeErrorMessage=DOWNGRADE_MESSAGE)
    element(product, "Media", Id="1", Cabinet="morvela.cab", EmbedCab="yes")
    element(product, "Icon", Id="morvela.ico", SourceFile=os.path.relpath(icon, here))
    # Programs and Features: the product's icon, and no "Change", there being nothing to choose.
    element(product, "Property", Id="ARPPRODUCTICON", Value="morvela.ico")
    element(product, "Property", Id="ARPNOMODIFY", Value="1")
    # And where it lies, for an administrator's scripts: known once the folders are resolved.
    element(product, "CustomAction", Id="SetInstallLocation", Property="ARPINSTALLLOCATION",
            Value="[INSTALLDIR]")
    sequence = element(product, "InstallExecuteSequence")
    element(sequence, "Custom", Action="SetInstallLocation", Sequence="1001")

    target = element(product, "Directory", Id="TARGETDIR", Name="SourceDir")
    element(target, "Directory", Id="ProgramMenuFolder")
    program_files = element(target, "Directory", Id="ProgramFiles64Folder")
    directories = {".": element(program_files, "Directory", Id="INSTALLDIR", Name=PRODUCT)}
    for path in folders:
        parent, _, name = path.rpartition("/")
        directories[path] = element(directories[parent or "."], "Directory",
                                    Id=identifier("directory", path), Name=name)

    feature = element(product, "Feature", Id="Morvela", Level="1", Title=PRODUCT)
    shortcuts = {program: os.path.splitext(program)[0] for program in programs}
    if GUIDE in files:
        shortcuts[GUIDE] = GUIDE_SHORTCUT
    for path in files:
        parent, _, name = path.rpartition("/")
        component = element(directories[parent or "."], "Component",
                            Id=identifier("component", path), Guid=str(code("component", path)),
                            Win64="yes")
        file_id = identifier("file", path)
        element(component, "File", Id=file_id, Name=name, KeyPath="yes",
                Source=os.path.relpath(os.path.join(folder, *path.split("/")), here))
        if path in shortcuts:
            element(component, "Shortcut", Id=identifier("shortcut", path),
                    Directory="ProgramMenuFolder", Name=shortcuts[path],
                    Target=f"[#{file_id}]", WorkingDirectory=directories[parent or "."].get("Id"))
        element(feature, "ComponentRef", Id=component.get("Id"))
    ET.indent(wix)
    return ET.tostring(wix, encoding="unicode", xml_declaration=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--folder", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--wixl", default="wixl")
    parser.add_argument("--msibuild", default="msibuild")
    parser.add_argument("programs", nargs="+", metavar="PROGRAM.exe")
    options = parser.parse_args()
    version = product_version(options.version)
    output = os.path.abspath(options.output)
    wxs = os.path.splitext(output)[0] + ".wxs"
    here = os.path.dirname(wxs)
    with open(wxs, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n')
        out.write(source(options.folder, version, options.icon, options.programs, here))
        out.write("\n")
    # wixl keeps a string only if the code page of its locale holds it, and records no code page
    # in the package (whatever Product/@Codepage says): it is given the Russian one, and msibuild
    # records that one, which Windows then reads the strings in. msibuild also gives the summary
    # the package's language, for wixl writes English there (whatever Package/@Languages says).
    environment = {**os.environ, "WINDOWS_LANGUAGE": "ru"}
    done = subprocess.run([options.wixl, "--arch", "x64", "--output", output, wxs], cwd=here,
                          env=environment)
    if done.returncode != 0:
        sys.exit(done.returncode)
    with tempfile.TemporaryDirectory() as folder:
        # msibuild takes the table's name from the file's.
        codepage = os.path.join(folder, "_ForceCodepage.idt")
        with open(codepage, "w", encoding="ascii", newline="\r\n") as out:
            out.write(f"\n\n{CODEPAGE}\t_ForceCodepage\n")
        done = subprocess.run([options.msibuild, output, "-i", codepage,
                               "-s", f"{PRODUCT} {version}", MANUFACTURER, f"x64;{LANGUAGE}"],
                              env=environment)
    sys.exit(done.returncode)


if __name__ == "__main__":
    main()

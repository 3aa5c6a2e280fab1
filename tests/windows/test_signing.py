# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The Windows build given a certificate: the folder, the installer and the archives made again
as the build makes them (the build's own command, into the test's folder), with a certificate
made for the test. Every program, the uninstaller the installer writes, the installer and the MSI
verify against that certificate, signed with SHA-256; one changed byte makes each fail. A wrong
password fails the build, and the password is never printed."""

import glob
import os
import secrets
import shutil
import subprocess

import pytest

from wine import build_programs


def package(options, out, certificate, password):
    with open(os.path.join(options.build_dir, "package-command.txt"), encoding="utf-8") as lines:
        command = [line.replace("@OUT@", str(out)) for line in lines.read().split("\n")]
    os.makedirs(out, exist_ok=True)
    # The source archive is made from the build's cpack configuration.
    shutil.copy(os.path.join(options.build_dir, "CPackSourceConfig.cmake"), out)
    return subprocess.run(command, capture_output=True, text=True, timeout=600,
                          env={**os.environ, "MORVELA_SIGN_PKCS12": str(certificate),
                               "MORVELA_SIGN_PASSWORD": password})


@pytest.fixture(scope="module")
def certificate(tmp_path_factory):
    """A self-signed code-signing certificate, its PKCS#12 file and that file's password."""
    folder = tmp_path_factory.mktemp("certificate")
    password = secrets.token_hex(12)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Morvela test signer", "-addext",
                    "extendedKeyUsage=codeSigning", "-keyout", folder / "key.pem",
                    "-out", folder / "cert.pem"], check=True, capture_output=True)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", folder / "key.pem",
                    "-in", folder / "cert.pem", "-out", folder / "signer.p12",
                    "-passout", f"pass:{password}"], check=True, capture_output=True)
    return folder / "cert.pem", folder / "signer.p12", password


@pytest.fixture(scope="module")
def signed(options, certificate, tmp_path_factory, wine):
    """Each file that must be signed, by a name for the report."""
    _, pkcs12, password = certificate
    out = tmp_path_factory.mktemp("signed")
    done = package(options, out, pkcs12, password)
    assert done.returncode == 0, done.stderr
    assert password not in done.stdout + done.stderr
    files = {f"{name}.exe": out / "Morvela" / f"{name}.exe"
             for name, _ in build_programs(options.build_dir)}
    setups = glob.glob(str(out / "*-setup.exe"))
    msis = glob.glob(str(out / "*.msi"))
    assert len(setups) == 1 and len(msis) == 1, (setups, msis)
    files["installer"] = setups[0]
    files["MSI"] = msis[0]
    # The uninstaller exists only once the installer has written it.
    target = "C:\\Signed"
    run = wine.run(["wine", setups[0], "/S", f"/D={target}"], timeout=300)
    assert run.returncode == 0, run.stderr
    files["uninstaller"] = wine.unix_path(f"{target}\\Uninstall.exe")
    return files


def verify(cert, path):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", path],
                          capture_output=True, text=True)


FILES = ["installer", "uninstaller", "MSI", "programs"]


def each(signed, which):
    if which == "programs":
        return {name: path for name, path in signed.items() if name.endswith(".exe")}
    return {which: signed[which]}


@pytest.mark.parametrize("which", FILES)
def test_signed_with_the_certificate(certificate, signed, which):
    cert, _, _ = certificate
    for name, path in each(signed, which).items():
        done = verify(cert, path)
        assert done.returncode == 0, f"{name}: {done.stdout}{done.stderr}"
        assert "Message digest algorithm: SHA256" in done.stdout, name


@pytest.mark.parametrize("which", FILES)
def test_changed_byte_fails(certificate, signed, which, tmp_path):
    cert, _, _ = certificate
    for name, path in each(signed, which).items():
        data = bytearray(open(path, "rb").read())
        data[len(data) // 3] ^= 0x01
        changed = tmp_path / f"changed-{os.path.basename(path)}"
        changed.write_bytes(data)
        assert verify(cert, changed).returncode != 0, f"{name}: a changed byte still verifies"


def test_wrong_password_fails_the_build(options, certificate, tmp_path):
    _, pkcs12, password = certificate
    wrong = "not-" + password
    done = package(options, tmp_path / "out", pkcs12, wrong)
    assert done.returncode != 0
    assert wrong not in done.stdout + done.stderr
    assert not glob.glob(str(tmp_path / "out" / "*-setup.exe")), "an unsigned installer was left"

#!/usr/bin/env python3
"""The Windows release's signing step, with a certificate made for the run.

    test_windows_signing.py RELEASE_DIR

RELEASE_DIR is the windows-release build. The test makes a throw-away
code-signing certificate (a PKCS#12 file with a password, as the workflow's
secret holds the real one), configures the build with it
(UPDATER_SIGNING_CERTIFICATE) and has cpack make the installer into a
folder of its own; the build is configured back as it was afterwards. The
installer, the updater.exe it carries and the uninstaller it writes (seen
after a silent install into a fresh Wine prefix) must each carry a valid
Authenticode signature by that certificate (osslsigncode verify), and the
password must not be in the build tree.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from wine_prefix import WinePrefix  # noqa: E402

RELEASE_DIR = os.path.abspath(sys.argv[1])
del sys.argv[1]
PASSWORD = "throw-away-7Qm2"
SUBJECT = "Korvane Test Signing"


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options)


def make_certificate(folder):
    key, cert, pfx = (os.path.join(folder, n) for n in ("key.pem", "cert.pem", "signing.pfx"))
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
        "-keyout", key, "-out", cert, "-subj", f"/CN={SUBJECT}",
        "-addext", "keyUsage=critical,digitalSignature",
        "-addext", "extendedKeyUsage=codeSigning")
    run("openssl", "pkcs12", "-export", "-inkey", key, "-in", cert, "-out", pfx,
        "-passout", f"pass:{PASSWORD}")
    return cert, pfx


def configure(*definitions):
    run("cmake", *definitions, RELEASE_DIR)


class WindowsSigning(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="windows-signing-")
        cls.ca, pfx = make_certificate(cls.root)
        packages = os.path.join(cls.root, "packages")
        try:
            configure(f"-DUPDATER_SIGNING_CERTIFICATE={pfx}")
            run("cpack", "-G", "NSIS", "-B", packages, cwd=RELEASE_DIR,
                env={**os.environ, "UPDATER_SIGNING_PASSWORD": PASSWORD})
        finally:
            configure("-DUPDATER_SIGNING_CERTIFICATE=")
        (cls.installer,) = glob.glob(os.path.join(packages, "korvane-updater-*-win64.exe"))
        (cls.staged,) = glob.glob(os.path.join(packages, "_CPack_Packages", "*", "NSIS",
                                               "korvane-updater-*", "updater.exe"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def assert_signed(self, path):
        result = subprocess.run(["osslsigncode", "verify", "-CAfile", self.ca, "-in", path],
                                capture_output=True, text=True, check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn(f"/CN={SUBJECT}", result.stdout)
        self.assertIn("Signature verification: ok", result.stdout)

    def test_installer_and_the_program_in_it(self):
        self.assert_signed(self.installer)
        self.assert_signed(self.staged)

    def test_installed_program_and_uninstaller(self):
        prefix = WinePrefix("wine", "wineserver", os.path.join(self.root, "wine"))
        os.makedirs(prefix.root)
        prefix.start()
        try:
            prefix.run(self.installer, "/S")
        finally:
            prefix.end()
        folder = os.path.join(prefix.env["WINEPREFIX"], "drive_c", "Program Files",
                              "Korvane Updater")
        for name in ("updater.exe", "Uninstall.exe"):
            with self.subTest(name=name):
                self.assert_signed(os.path.join(folder, name))

    def test_password_stays_out_of_the_build_tree(self):
        with open(os.path.join(RELEASE_DIR, "CMakeCache.txt"), encoding="utf-8") as f:
            cache = f.read()
        self.assertNotIn(PASSWORD, cache)
        self.assertIn("UPDATER_SIGNING_CERTIFICATE:FILEPATH=\n", cache)  # configured back


if __name__ == "__main__":
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""A package cannot be made without the programmer tool and its files.

    test_missing_files.py SOURCE_DIR

Configures the `package` preset into temporary directories with one shipped
file pointing nowhere: configuring fails with a message that names the file
and how to get it. Configured without UPDATER_PACKAGING the configure only
warns, and then cpack fails with the same message for each generator.
"""

import re
import subprocess
import sys
import tempfile
import unittest

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else "."
HOW = "install Debian's avrdude package (apt install avrdude)"


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    # CMake wraps its messages: compare with runs of white space joined.
    return result.returncode, re.sub(r"\s+", " ", result.stdout + result.stderr)


def configure(build, *definitions):
    return run("cmake", "--preset", "package", "-S", SOURCE, "-B", build,
               *(f"-D{d}" for d in definitions))


def expected(var, path):
    return f"{var}: {path} does not exist; {HOW}, or set {var} to the file."


class MissingFiles(unittest.TestCase):
    def test_configure_fails(self):
        for var, path in [("PACKAGE_AVRDUDE_CONF", "/nonexistent/avrdude.conf"),
                          ("PACKAGE_AVRDUDE_COPYRIGHT", "/nonexistent/copyright")]:
            with self.subTest(var=var), tempfile.TemporaryDirectory() as build:
                status, output = configure(build, f"{var}={path}")
                self.assertNotEqual(status, 0, output)
                self.assertIn(expected(var, path), output)

    def test_packaging_fails(self):
        var, path = "PACKAGE_AVRDUDE", "/nonexistent/avrdude"
        with tempfile.TemporaryDirectory() as build:
            status, output = configure(build, "UPDATER_PACKAGING=OFF", f"{var}={path}")
            self.assertEqual(status, 0, output)
            self.assertIn(expected(var, path), output)
            for generator in ["DEB", "TGZ"]:
                with self.subTest(generator=generator):
                    status, output = run("cpack", "-G", generator, "--config",
                                         f"{build}/CPackConfig.cmake", "-B", f"{build}/out")
                    self.assertNotEqual(status, 0, output)
                    self.assertIn(expected(var, path), output)


if __name__ == "__main__":
    unittest.main()

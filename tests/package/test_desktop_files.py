#!/usr/bin/env python3
"""The Debian package's desktop files, checked by their own validators.

    test_desktop_files.py BUILD_DIR

Installs the build tree's "deb" component under a temporary root, as the
package holds it, and checks what it installed (whether copied from
packaging/ or generated): the desktop entry passes desktop-file-validate
without a remark, the AppStream metainfo passes `appstreamcli validate
--no-net` and names that entry, and the entry's icon is in the hicolor
theme at 48, 128 and 256 pixels. Broken copies of each file fail the same
check, so that it is known to catch what it is for.
"""

import pathlib
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import component

BUILD = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build").resolve()
ICON_SIZES = [48, 128, 256]


def desktop_remarks(path):
    """desktop-file-validate's errors, warnings and hints on the file; empty when it has none."""
    result = subprocess.run(["desktop-file-validate", str(path)], capture_output=True, text=True)
    remarks = (result.stdout + result.stderr).strip()
    if result.returncode != 0 and not remarks:
        remarks = f"desktop-file-validate exited with {result.returncode}"
    return remarks


def metainfo_failure(path):
    """appstreamcli's report when it finds the file invalid (errors or warnings), else None."""
    result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", "--explain",
                             str(path)], capture_output=True, text=True)
    return None if result.returncode == 0 else result.stdout + result.stderr


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def entry(path):
    """The keys of a desktop entry's [Desktop Entry] group."""
    keys = {}
    for line in path.read_text().splitlines():
        key, equals, value = line.partition("=")
        if equals and not line.startswith("#"):
            keys.setdefault(key.strip(), value.strip())
    return keys


class DesktopFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = component.install(BUILD, "deb")
        cls.addClassCleanup(cls.tree.cleanup)
        share = pathlib.Path(cls.tree.name, "usr/share")
        (cls.desktop,) = (share / "applications").glob("*.desktop")
        (cls.metainfo,) = (share / "metainfo").glob("*.xml")
        cls.icons = share / "icons/hicolor"

    def broken_copy(self, path, text):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        copy = pathlib.Path(folder.name, path.name)
        copy.write_text(text)
        return copy

    def test_desktop_entry_validates(self):
        self.assertEqual(desktop_remarks(self.desktop), "")

    def test_broken_desktop_entries_fail(self):
        text = self.desktop.read_text()
        for name, broken in [
            ("a boolean that is none", re.sub(r"(?m)^Terminal=.*$", "Terminal=maybe", text)),
            ("no group header", text.replace("[Desktop Entry]", "[Desktop Entry")),
            ("no Type", re.sub(r"(?m)^Type=.*\n", "", text)),
            ("a line that is no entry", text + "Korvane\n"),
        ]:
            with self.subTest(name):
                self.assertNotEqual(broken, text)
                self.assertNotEqual(desktop_remarks(self.broken_copy(self.desktop, broken)), "")

    def test_metainfo_validates(self):
        failure = metainfo_failure(self.metainfo)
        self.assertIsNone(failure, failure)

    def test_broken_metainfo_fails(self):
        text = self.metainfo.read_text()
        for name, broken in [
            ("an unclosed element", text.replace("</summary>", "")),
            ("no summary", re.sub(r"<summary>.*</summary>", "", text)),
            ("a release date that is none", re.sub(r'date="[^"]*"', 'date="-12-"', text)),
        ]:
            with self.subTest(name):
                self.assertNotEqual(broken, text)
                self.assertIsNotNone(metainfo_failure(self.broken_copy(self.metainfo, broken)))

    def test_metainfo_belongs_to_the_entry(self):
        component_element = ElementTree.parse(self.metainfo).getroot()
        self.assertEqual(self.metainfo.name, component_element.findtext("id") + ".metainfo.xml")
        self.assertEqual(component_element.findtext("launchable[@type='desktop-id']"),
                         self.desktop.name)
        self.assertEqual(component_element.findtext("name"), entry(self.desktop)["Name"])
        self.assertEqual(component_element.findtext("project_license"), "MIT")
        self.assertTrue(component_element.findtext("screenshots/screenshot/image"))

    def test_icon_at_each_size(self):
        icon = entry(self.desktop)["Icon"]
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = self.icons / f"{size}x{size}/apps/{icon}.png"
                self.assertEqual(png_size(path), (size, size))


if __name__ == "__main__":
    unittest.main(verbosity=2)

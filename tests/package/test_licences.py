#!/usr/bin/env python3
"""The packages carry the licences of what they redistribute.

    test_licences.py BUILD_DIR SOURCE_DIR

Installs the build tree's "portable" component (the portable folder, what
the tar.gz and the Windows ZIP hold) and its "deb" component (the Debian
package) into temporary folders. The folder holds the program's MIT licence
as LICENSE, and in licences/ the texts of avrdude's, Qt's, libcurl's and
nlohmann/json's licences, their index README.txt and the written offer of
avrdude's source, which names the avrdude it carries (asked of that copy of
the tool and of dpkg) and where its source is. The committed texts are
verbatim: the same as Debian's. The Debian package's copyright file gives
the program's licence.
"""

import pathlib
import re
import subprocess
import sys
import unittest

import component

BUILD = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build").resolve()
SOURCE = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else ".").resolve()
LICENCES = ["GPL-2.txt", "LGPL-3.txt", "GPL-3.txt", "curl.txt", "nlohmann-json.txt",
            "avrdude-source.txt", "README.txt"]
# The committed texts, and the Debian file each must be a copy of.
VERBATIM = {"GPL-2.txt": "/usr/share/common-licenses/GPL-2",
            "LGPL-3.txt": "/usr/share/common-licenses/LGPL-3",
            "GPL-3.txt": "/usr/share/common-licenses/GPL-3"}
# The committed texts whose permission notice is a licence paragraph of a
# Debian copyright file: (file, its licence's name there).
PARAGRAPHS = {"curl.txt": ("/usr/share/doc/libcurl4/copyright", "curl"),
              "nlohmann-json.txt": ("/usr/share/doc/nlohmann-json3-dev/copyright", "Expat"),
              "LICENSE": (SOURCE / "packaging/copyright", "Expat")}


def words(text):
    return " ".join(text.split())


def licence_paragraph(copyright_file, name):
    """The text of a "License: NAME" paragraph of a Debian copyright file."""
    text = pathlib.Path(copyright_file).read_text()
    match = re.search(rf"(?m)^License: {re.escape(name)}\n((?: .*\n?)+)", text)
    assert match, f"no License: {name} paragraph in {copyright_file}"
    return "\n".join("" if line.strip() == "." else line[1:]
                     for line in match.group(1).splitlines())


class Licences(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.portable_tree = component.install(BUILD, "portable")
        cls.addClassCleanup(cls.portable_tree.cleanup)
        cls.folder = pathlib.Path(cls.portable_tree.name)
        cls.deb_tree = component.install(BUILD, "deb")
        cls.addClassCleanup(cls.deb_tree.cleanup)
        cls.root = pathlib.Path(cls.deb_tree.name)

    def test_portable_folder_holds_each_licence(self):
        self.assertEqual((self.folder / "LICENSE").read_text(), (SOURCE / "LICENSE").read_text())
        self.assertTrue((self.folder / "avrdude.copyright").is_file())
        self.assertEqual(sorted(p.name for p in (self.folder / "licences").iterdir()),
                         sorted(LICENCES))

    def test_index_names_every_licence(self):
        index = (self.folder / "licences/README.txt").read_text()
        for name in LICENCES[:-1]:
            with self.subTest(name):
                self.assertIn(name, index)
        for named in re.findall(r"[\w-]+(?:\.[\w-]+)*\.txt|\.\./[\w-]+(?:\.[\w-]+)*", index):
            with self.subTest(named=named):
                self.assertTrue((self.folder / "licences" / named).exists(), named)

    def test_offer_names_the_avrdude_shipped(self):
        offer = words((self.folder / "licences/avrdude-source.txt").read_text())
        banner = subprocess.run([self.folder / "avrdude", "-v"], capture_output=True, text=True)
        version = re.search(r"Version (\S+)", banner.stderr).group(1)
        source = subprocess.run(["dpkg-query", "-W", "-f=${source:Package} ${source:Version}",
                                 "avrdude"], capture_output=True, text=True, check=True).stdout
        package, package_version = source.split()
        self.assertIn(f"avrdude {version}, as Debian builds it from its source package "
                      f"{package}, version {package_version}", offer)
        url = "https://snapshot.debian.org/package/{}/{}/".format(
            package, package_version.replace("+", "%2B"))
        self.assertIn(url, offer)
        for promise in ["at least three years", "any third party",
                        "no more than Korvane's cost of physically performing the distribution",
                        "complete machine-readable copy", "GNU General Public License, version 2",
                        "packages@korvane.example"]:
            with self.subTest(promise):
                self.assertIn(promise, offer)

    def test_committed_texts_are_verbatim(self):
        for name, original in VERBATIM.items():
            with self.subTest(name):
                self.assertEqual((self.folder / "licences" / name).read_bytes(),
                                 pathlib.Path(original).read_bytes())
        for name, (copyright_file, licence) in PARAGRAPHS.items():
            with self.subTest(name):
                shipped = self.folder / ("licences/" + name if name != "LICENSE" else name)
                self.assertIn(words(licence_paragraph(copyright_file, licence)),
                              words(shipped.read_text()))

    def test_debian_copyright_gives_the_program_licence(self):
        copyright_file = self.root / "usr/share/doc/korvane-updater/copyright"
        text = copyright_file.read_text()
        self.assertRegex(text,
                         r"(?m)^Files: \*\nCopyright: \d{4} the updater authors\nLicense: Expat$")
        self.assertIn(words(licence_paragraph(copyright_file, "Expat")),
                      words((SOURCE / "LICENSE").read_text()))
        self.assertIn("Copyright the updater authors", (SOURCE / "LICENSE").read_text())


if __name__ == "__main__":
    unittest.main(verbosity=2)

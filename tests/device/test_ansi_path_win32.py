#!/usr/bin/env python3
"""The paths handed to avrdude on Windows, run under Wine.

Usage: test_ansi_path_win32.py PROBE_EXE WINE WINESERVER

PROBE_EXE is test_ansi_path_win32_probe.exe (the path conversion built with
mingw-w64). It hands a path to a second copy of itself the way the program
hands it to avrdude (a UTF-16 command line), and that copy opens it as
avrdude does (narrow argv, fopen) and prints the file's first line. The
files lie in folders named in Polish, Russian and Japanese, under a
Western-European code page (1252), which holds none of those names; the same
paths handed unconverted are the control. Wine gives every such name a short
(8.3) form; a drive without them is stood in for by the probe.
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from wine_prefix import WinePrefix, run_probe_tests  # noqa: E402

PROBE_EXE = WINE = WINESERVER = ""
WESTERN_CODE_PAGE = 1252

# Tag -> the folders of the firmware file, below the test's own.
OUTSIDE_THE_CODE_PAGE = {
    "polish": ["Łukasz"],
    "russian": ["Пользователь"],
    "japanese": ["ユーザー"],
    "all": ["Łukasz", "Пользователь", "ユーザー"],
}
INSIDE_THE_CODE_PAGE = {
    "western": ["Ærøskøbing"],
    "plain": ["updater"],
}


class PathsUnderWine(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="ansi-path-win32-")
        cls.prefix = WinePrefix(WINE, WINESERVER, cls.root)
        try:
            cls.prefix.start()
            cls.paths = {}
            for tag, folders in {**OUTSIDE_THE_CODE_PAGE, **INSIDE_THE_CODE_PAGE}.items():
                folder = os.path.join(cls.root, "files", tag, *folders)
                os.makedirs(folder)
                with open(os.path.join(folder, "firmware.hex"), "w", encoding="ascii") as f:
                    f.write(f":00000001FF {tag}\n")
                cls.paths[tag] = WinePrefix.windows_path(os.path.join(folder, "firmware.hex"))
            missing = os.path.join(cls.root, "files", "polish", "Łukasz", "missing.hex")
            cls.paths["missing"] = WinePrefix.windows_path(missing)
            cls.code_page = cls.prefix.run(PROBE_EXE, "acp").strip()
            args = []
            for tag, path in cls.paths.items():
                args += ["hand", tag, path]
            for tag in OUTSIDE_THE_CODE_PAGE:
                args += ["hand-unconverted", tag + "-unconverted", cls.paths[tag]]
            for tag in ["polish", "plain"]:
                args += ["hand-no-short", tag + "-no-short", cls.paths[tag]]
            cls.lines = {}
            for line in cls.prefix.run(PROBE_EXE, *args).splitlines():
                tag, _, text = line.partition(": ")
                cls.lines.setdefault(tag, []).append(text)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.prefix.end()
        shutil.rmtree(cls.root, ignore_errors=True)

    def handed(self, tag):
        """The path the probe handed on, and what the opening side said."""
        lines = self.lines.get(tag, [])
        self.assertEqual(len(lines), 2, f"{tag}: {lines}")
        self.assertTrue(lines[0].startswith("handed "), f"{tag}: {lines}")
        return lines[0].removeprefix("handed "), lines[1]

    def test_the_code_page_is_western(self):
        # Otherwise the folders' names might fit it, and the control below
        # would show nothing.
        self.assertEqual(self.code_page, f"acp {WESTERN_CODE_PAGE}")

    def test_paths_outside_the_code_page_open_in_their_short_form(self):
        for tag in OUTSIDE_THE_CODE_PAGE:
            with self.subTest(tag=tag):
                handed, opened = self.handed(tag)
                self.assertNotEqual(handed, self.paths[tag])
                self.assertTrue(handed.isascii(), handed)
                self.assertTrue(handed.endswith(r"\firmware.hex"), handed)
                self.assertEqual(opened, f"opened :00000001FF {tag}")

    # The control: what avrdude got before.
    def test_the_same_paths_unconverted_do_not_open(self):
        for tag in OUTSIDE_THE_CODE_PAGE:
            with self.subTest(tag=tag):
                self.assertEqual(self.lines.get(tag + "-unconverted"),
                                 [f"handed {self.paths[tag]}", "not opened"])

    def test_paths_inside_the_code_page_are_handed_unchanged(self):
        for tag in INSIDE_THE_CODE_PAGE:
            with self.subTest(tag=tag):
                self.assertEqual(self.handed(tag),
                                 (self.paths[tag], f"opened :00000001FF {tag}"))

    def test_a_missing_file_is_refused_with_the_reason(self):
        lines = self.lines.get("missing", [])
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith(f'refused The path "{self.paths["missing"]}" '), lines)
        self.assertIn("(1252) lacks, and its short (8.3) form cannot be read: ", lines[0])

    def test_a_drive_without_short_names_is_refused_with_the_reason(self):
        self.assertEqual(self.lines.get("polish-no-short"), [
            f'refused The path "{self.paths["polish"]}" cannot be handed to the programmer: it '
            "has characters that this system's code page (1252) lacks, and its drive keeps no "
            "short (8.3) names for them."])
        # A path that fits needs no short name.
        self.assertEqual(self.lines.get("plain-no-short"),
                         [f"handed {self.paths['plain']}", "opened :00000001FF plain"])


def main():
    run_probe_tests(globals(), __doc__)


if __name__ == "__main__":
    main()

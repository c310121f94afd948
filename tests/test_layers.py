#!/usr/bin/env python3
"""The subsystems' includes point down only, and the work is free of widgets.

Each folder of src/ may include its own headers and those of the folders
listed for it; device, transfer and common include no Qt Widgets header.
Usage: test_layers.py SOURCE_DIR QT_WIDGETS_INCLUDE_DIR
"""
import pathlib
import re
import sys
import unittest

# What each folder stands on; the entry (updater) may use all of them.
ALLOWED = {
    "common": set(),
    "window": {"common"},
    "device": {"common"},
    "transfer": {"common"},
    "catalogue": {"common", "transfer"},
    "update": {"common", "device", "transfer", "window"},
    "updater": {"common", "device", "transfer", "window", "catalogue", "update"},
}
WIDGET_FREE = {"common", "device", "transfer", "catalogue"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8"))


class Layers(unittest.TestCase):
    source = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else None
    widgets = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else None

    def files(self, module):
        folder = self.source / "src" / module
        return sorted(p for p in folder.iterdir() if p.suffix in (".h", ".cpp", ".in"))

    def test_every_folder_is_known(self):
        folders = {p.name for p in (self.source / "src").iterdir() if p.is_dir()}
        self.assertEqual(folders, set(ALLOWED))

    def test_includes_point_down(self):
        for module, allowed in ALLOWED.items():
            for path in self.files(module):
                for kind, name in includes(path):
                    other = name.split("/")[0]
                    if kind == '"' and "/" in name and other in ALLOWED:
                        with self.subTest(file=str(path), include=name):
                            self.assertIn(other, allowed | {module})

    def test_the_work_has_no_widgets(self):
        self.assertTrue((self.widgets / "QWidget").exists(), self.widgets)
        for module in WIDGET_FREE:
            for path in self.files(module):
                for kind, name in includes(path):
                    if kind == "<":
                        with self.subTest(file=str(path), include=name):
                            self.assertFalse((self.widgets / name).exists())
                            self.assertNotIn("QtWidgets", name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

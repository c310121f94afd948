#!/usr/bin/env python3
"""The subsystems' includes point down only, and the work is free of widgets.

Each folder of src/ may include its own headers and those of the folders
listed for it; the work (common, device, transfer, catalogue, update)
includes no Qt Widgets header, and neither catalogue nor update includes
the window's.
Usage: test_layers.py SOURCE_DIR QT_WIDGETS_INCLUDE_DIR
"""
import pathlib
import re
import sys
import tempfile
import unittest

# What each folder stands on; the entry (updater) may use all of them.
ALLOWED = {
    "common": set(),
    "window": {"common"},
    "device": {"common"},
    "transfer": {"common"},
    "catalogue": {"common", "transfer"},
    "update": {"common", "device", "transfer"},
    "updater": {"common", "device", "transfer", "window", "catalogue", "update"},
}
WIDGET_FREE = {"common", "device", "transfer", "catalogue", "update"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8"))


def files(source, module):
    folder = source / "src" / module
    return sorted(p for p in folder.iterdir() if p.suffix in (".h", ".cpp", ".in"))


def upward_includes(source):
    """(file, include) for each project include that a folder may not use."""
    found = []
    for module, allowed in ALLOWED.items():
        for path in files(source, module):
            for kind, name in includes(path):
                other = name.split("/")[0]
                if kind == '"' and "/" in name and other in ALLOWED:
                    if other not in allowed | {module}:
                        found.append((str(path), name))
    return found


class Layers(unittest.TestCase):
    source = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else None
    widgets = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else None

    def test_every_folder_is_known(self):
        folders = {p.name for p in (self.source / "src").iterdir() if p.is_dir()}
        self.assertEqual(folders, set(ALLOWED))

    def test_includes_point_down(self):
        self.assertEqual(upward_includes(self.source), [])

    # The check itself: a window header planted in update/ is found.
    def test_a_planted_window_include_is_found(self):
        with tempfile.TemporaryDirectory() as tree:
            root = pathlib.Path(tree)
            for module in ALLOWED:
                (root / "src" / module).mkdir(parents=True)
            planted = root / "src" / "update" / "update.cpp"
            planted.write_text('#include "update.h"\n#include "window/window.h"\n',
                               encoding="utf-8")
            self.assertEqual(upward_includes(root), [(str(planted), "window/window.h")])

    def test_the_work_has_no_widgets(self):
        self.assertTrue((self.widgets / "QWidget").exists(), self.widgets)
        for module in WIDGET_FREE:
            for path in files(self.source, module):
                for kind, name in includes(path):
                    if kind == "<":
                        with self.subTest(file=str(path), include=name):
                            self.assertFalse((self.widgets / name).exists())
                            self.assertNotIn("QtWidgets", name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

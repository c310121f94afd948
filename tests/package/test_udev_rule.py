#!/usr/bin/env python3
"""The Debian package's udev rule, read by udev's own parser.

    test_udev_rule.py BUILD_DIR       (needs root; exits with 77, "skipped",
                                       when not root or without udevadm)

Installs the build tree's "deb" component under a temporary root and checks
each rule file it installed (copied or generated). Where udev has `udevadm
verify` (systemd 254 on), that is the check. Older udev (Debian 12's 252)
has only `udevadm test`, which loads every rules file and reports each line
it cannot parse: the rule is put in /run/udev/rules.d of a mount namespace
of its own, over fresh /run and /dev, so that neither the rule nor what the
test run writes reaches the machine, and udevadm processes a tty device
with it. Broken copies of the rule must fail the same check.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import unittest

import component

BUILD = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build").resolve()
SKIPPED = 77
RULES_DIR = "usr/lib/udev/rules.d"
DEVICE = "/sys/class/tty/tty"  # /dev/tty: on every machine

# In its own mount namespace: fresh /run and /dev, the rule from standard input.
ISOLATED = """
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /dev
mkdir -p /run/udev/rules.d
cat > "/run/udev/rules.d/$1"
exec udevadm test "$2"
"""


def has_verify():
    return subprocess.run(["udevadm", "verify", "--help"], capture_output=True).returncode == 0


def complaints(name, text):
    """What udev says is wrong with a rules file of this name and text; empty when nothing."""
    if has_verify():
        return verify(name, text)
    result = subprocess.run(["unshare", "--mount", "--propagation", "private", "--",
                             "sh", "-euc", ISOLATED, "sh", name, DEVICE],
                            input=text, capture_output=True, text=True)
    log = result.stdout + result.stderr
    path = f"/run/udev/rules.d/{name}"
    if f"Reading rules file: {path}" not in log:
        raise AssertionError(f"udevadm test did not read the rule (exit {result.returncode}):\n"
                             + log)
    return [line for line in log.splitlines() if line.startswith(path + ":")]


def verify(name, text):
    folder = pathlib.Path(os.environ.get("TMPDIR", "/tmp"), f"korvane-udev-{os.getpid()}")
    folder.mkdir()
    try:
        (folder / name).write_text(text)
        result = subprocess.run(["udevadm", "verify", "--resolve-names=never", str(folder / name)],
                                capture_output=True, text=True)
        return [] if result.returncode == 0 else (result.stdout + result.stderr).splitlines()
    finally:
        shutil.rmtree(folder)


def breakages(text):
    """Copies of a rule, each broken in one way that udev's parser must refuse."""
    first_rule = next(line for line in text.splitlines()
                      if line.strip() and not line.startswith("#"))
    cases = {
        "a match with an assignment's operator": text.replace('=="', '="', 1),
        "a key udev does not know": text + 'KORVANE_DEVICE=="1"\n',
        "a value without its closing quote": text.replace(first_rule, first_rule[:-1], 1),
    }
    if "GOTO=" in text:
        cases["a GOTO without its LABEL"] = re.sub(r"(?m)^LABEL=.*\n?", "", text)
    return cases


class UdevRule(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = component.install(BUILD, "deb")
        cls.addClassCleanup(cls.tree.cleanup)
        cls.rules = sorted(pathlib.Path(cls.tree.name, RULES_DIR).glob("*.rules"))

    def test_installed_rules_parse(self):
        self.assertTrue(self.rules, f"no rules in {RULES_DIR}")
        for rule in self.rules:
            with self.subTest(rule.name):
                self.assertEqual(complaints(rule.name, rule.read_text()), [])

    def test_broken_copies_fail(self):
        for rule in self.rules:
            text = rule.read_text()
            for case, broken in breakages(text).items():
                with self.subTest(rule=rule.name, case=case):
                    self.assertNotEqual(broken, text)
                    self.assertNotEqual(complaints(rule.name, broken), [])


def why_skipped():
    """Why udev cannot be asked here, or None."""
    if os.geteuid() != 0 or not shutil.which("udevadm"):
        return "udevadm and root are needed to load the rule into udev"
    if not has_verify():
        namespace = subprocess.run(["unshare", "--mount", "true"], capture_output=True, text=True)
        if namespace.returncode != 0:
            return "no mount namespace for udevadm test: " + namespace.stderr.strip()
    return None


if __name__ == "__main__":
    reason = why_skipped()
    if reason:
        print("skipped:", reason)
        sys.exit(SKIPPED)
    unittest.main(verbosity=2)

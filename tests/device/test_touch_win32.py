#!/usr/bin/env python3
"""The Win32 bootloader touch, run under Wine against Linux pseudo-terminals.

Usage: test_touch_win32.py PROBE_EXE WINE WINESERVER

PROBE_EXE is test_touch_win32_probe.exe (the touch built with mingw-w64). A
throwaway Wine prefix shows each pty as a COM port (a symlink in its
dosdevices folder), and nothing else: the links that Wine made for the
host's own serial ports are removed first, so that no real port is touched
and no number collides. The probe touches some of the ptys in one Wine run,
and the master side of each pty tells afterwards what was done to it:
inotify counts the opens and closes of the slave, poll() shows POLLHUP once
it is closed, and tcgetattr() on the master gives the speed the slave had
when it closed. A pty has no modem lines, so DTR cannot be seen. The prefix
is removed at the end.
"""

import ctypes
import os
import select
import shutil
import struct
import sys
import tempfile
import termios
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from wine_prefix import WinePrefix, run_probe_tests  # noqa: E402

IN_OPEN = 0x20
IN_CLOSE_WRITE = 0x08
IN_CLOSE_NOWRITE = 0x10
INOTIFY_EVENT = struct.Struct("iIII")  # wd, mask, cookie, len; then len bytes of name

LIBC = ctypes.CDLL(None, use_errno=True)


class Pty:
    """A pty at 9600 bit/s whose slave nobody holds, watched for opens."""

    def __init__(self):
        self.master, slave = os.openpty()
        self.path = os.ttyname(slave)
        attributes = termios.tcgetattr(self.master)
        attributes[4] = attributes[5] = termios.B9600
        termios.tcsetattr(self.master, termios.TCSANOW, attributes)
        os.close(slave)
        self.watch = LIBC.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        mask = IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE
        if self.watch < 0 or LIBC.inotify_add_watch(self.watch, self.path.encode(), mask) < 0:
            raise OSError(ctypes.get_errno(), "inotify on " + self.path)

    def close(self):
        os.close(self.watch)
        os.close(self.master)

    def opens_and_closes(self):
        """Opens and closes of the slave since the last call."""
        opens = closes = 0
        try:
            data = os.read(self.watch, 65536)
        except BlockingIOError:
            return 0, 0
        offset = 0
        while offset < len(data):
            _, mask, _, length = INOTIFY_EVENT.unpack_from(data, offset)
            offset += INOTIFY_EVENT.size + length
            opens += bool(mask & IN_OPEN)
            closes += bool(mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE))
        return opens, closes

    def hung_up(self):
        poller = select.poll()
        poller.register(self.master, select.POLLIN)
        return any(events & select.POLLHUP for _, events in poller.poll(0))

    def speeds(self):
        attributes = termios.tcgetattr(self.master)
        return attributes[4], attributes[5]


def touch_faults(pty):
    """What keeps `pty` from having been touched; empty when it was."""
    opens, closes = pty.opens_and_closes()
    faults = []
    if opens == 0:
        faults.append("never opened")
    if closes != opens or not pty.hung_up():
        faults.append("still open")
    if pty.speeds() != (termios.B1200, termios.B1200):
        faults.append("not at 1200 bit/s")
    return faults


PROBE_EXE = WINE = WINESERVER = ""

# COM port number -> what the probe does with it.
TOUCHED = {5: "COM5", 12: "COM12", 14: r"\\.\COM14"}
OPENED_ONLY = {7: r"\\.\COM7"}
OPENED_WITHOUT_NAMESPACE = {13: "COM13"}
UNTOUCHED = [6]
MISSING = ["COM9", "COM30", ""]


class TouchUnderWine(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="touch-win32-")
        cls.prefix = WinePrefix(WINE, WINESERVER, cls.root)
        cls.ptys = {}
        try:
            cls.prefix.start()
            cls.prefix.clear_com_ports()
            numbers = [*TOUCHED, *OPENED_ONLY, *OPENED_WITHOUT_NAMESPACE, *UNTOUCHED]
            for number in numbers:
                cls.ptys[number] = Pty()
                cls.prefix.show_as_com_port(number, cls.ptys[number].path)
            cls.ports = cls.prefix.com_ports()
            cls.check_ports_are_the_tests()
            # Whatever Wine itself did to the ports while it started is not the probe's.
            for pty in cls.ptys.values():
                pty.opens_and_closes()
            args = []
            for name in TOUCHED.values():
                args += ["touch", name]
            for name in MISSING:
                args += ["touch", name]
            for name in [*OPENED_ONLY.values(), *OPENED_WITHOUT_NAMESPACE.values()]:
                args += ["open", name]
            cls.output = cls.prefix.run(PROBE_EXE, *args).splitlines()
            cls.ports_after = cls.prefix.com_ports()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def check_ports_are_the_tests(cls):
        expected = {f"com{number}": pty.path for number, pty in cls.ptys.items()}
        if cls.ports != expected:
            raise RuntimeError(f"the prefix's COM ports are {cls.ports}, not the test's {expected}")

    @classmethod
    def tearDownClass(cls):
        cls.prefix.end()
        for pty in cls.ptys.values():
            pty.close()
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_touch_opens_sets_1200_and_closes(self):
        for number, name in TOUCHED.items():
            with self.subTest(name=name):
                self.assertIn(f"touch {name}: returned", self.output)
                self.assertEqual(touch_faults(self.ptys[number]), [])

    def test_touch_of_a_missing_port_returns(self):
        for name in MISSING:
            with self.subTest(name=name):
                self.assertIn(f"touch {name}: returned", self.output)

    # Controls: the checks above can fail.
    def test_a_bare_open_leaves_the_speed(self):
        for number, name in OPENED_ONLY.items():
            with self.subTest(name=name):
                self.assertIn(f"open {name}: opened", self.output)
                self.assertEqual(touch_faults(self.ptys[number]), ["not at 1200 bit/s"])

    def test_com10_and_above_need_the_device_namespace(self):
        for number, name in OPENED_WITHOUT_NAMESPACE.items():
            with self.subTest(name=name):
                self.assertIn(f"open {name}: not opened", self.output)
                self.assertEqual(touch_faults(self.ptys[number]),
                                 ["never opened", "not at 1200 bit/s"])

    def test_wine_left_the_ports_alone(self):
        self.assertEqual(self.ports_after, self.ports)

    def test_a_port_nobody_named_is_untouched(self):
        for number in UNTOUCHED:
            self.assertEqual(touch_faults(self.ptys[number]),
                             ["never opened", "not at 1200 bit/s"])


def main():
    run_probe_tests(globals(), __doc__)


if __name__ == "__main__":
    main()

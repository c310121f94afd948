#!/usr/bin/env python3
"""Windows' proxy settings as WinHTTP gives them, run under Wine.

Usage: test_proxy_win32.py PROBE_EXE WINE WINESERVER

PROBE_EXE is proxy_win32_probe.exe (system_proxy() built with mingw-w64). A
throwaway Wine prefix gets the user's Internet Options written into its
registry, as the Control Panel stores them (the binary value
DefaultConnectionSettings), one setting after another; for each the probe
prints the proxy it would use for a few addresses. A PAC file is served from
127.0.0.1 by this script. The prefix is removed at the end.
"""

import http.server
import os
import shutil
import struct
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from wine_prefix import WinePrefix, run_probe_tests  # noqa: E402

CONNECTIONS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections"
# The flags of DefaultConnectionSettings.
DIRECT, NAMED, PAC, AUTO_DETECT = 1, 2, 4, 8
FIRMWARE = "https://firmware.korvane.example/brelixfirmware/version.json"
PLAIN = "http://firmware.korvane.example/blink.hex"
INTRANET = "https://build.corp.example/blink.hex"
PAC_SCRIPT = b"""function FindProxyForURL(url, host) {
    if (shExpMatch(host, "*.corp.example")) return "DIRECT";
    return "PROXY 127.0.0.1:3129; DIRECT";
}"""

PROBE_EXE = WINE = WINESERVER = ""


def connection_settings(flags, proxy="", bypass="", pac_url=""):
    """The registry value's bytes: a header, then three counted strings."""
    value = struct.pack("<III", 0x46, 0, flags)
    for text in (proxy, bypass, pac_url):
        value += struct.pack("<I", len(text)) + text.encode("ascii")
    return value


class PacHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):  # noqa: N802 (the standard library's name)
        if self.path != "/proxy.pac":
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/x-ns-proxy-autoconfig")
        self.send_header("Content-Length", str(len(PAC_SCRIPT)))
        self.end_headers()
        self.wfile.write(PAC_SCRIPT)

    def log_message(self, *args):
        pass


class ProxyUnderWine(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="proxy-win32-")
        cls.prefix = WinePrefix(WINE, WINESERVER, cls.root)
        cls.pac_server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PacHandler)
        threading.Thread(target=cls.pac_server.serve_forever, daemon=True).start()
        cls.pac_url = f"http://127.0.0.1:{cls.pac_server.server_address[1]}/proxy.pac"
        try:
            cls.prefix.start()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.pac_server.shutdown()
        cls.prefix.end()
        shutil.rmtree(cls.root, ignore_errors=True)

    def proxies(self, settings, *urls, env=None):
        """URL -> what the probe said, with `settings` in the registry (None: no value)."""
        if settings is None:
            try:
                self.prefix.run("reg", "delete", CONNECTIONS, "/v", "DefaultConnectionSettings",
                                "/f")
            except RuntimeError:
                pass  # there was none
        else:
            self.prefix.run("reg", "add", CONNECTIONS, "/v", "DefaultConnectionSettings",
                            "/t", "REG_BINARY", "/d", settings.hex(), "/f")
        said = {}
        for line in self.prefix.run(PROBE_EXE, *urls, env=env).splitlines():
            url, _, proxy = line.partition(" -> ")
            said[url] = proxy
        return said

    def test_nothing_set_goes_direct(self):
        # Wine, like Windows, then detects automatically, and finds nothing here.
        self.assertEqual(self.proxies(None, FIRMWARE), {FIRMWARE: "direct"})

    def test_named_proxy_and_its_bypass_list(self):
        settings = connection_settings(DIRECT | NAMED, "127.0.0.1:3128",
                                       "<local>;*.corp.example")
        self.assertEqual(self.proxies(settings, FIRMWARE, PLAIN, INTRANET, "https://intranet/"),
                         {FIRMWARE: "http://127.0.0.1:3128", PLAIN: "http://127.0.0.1:3128",
                          INTRANET: "direct", "https://intranet/": "direct"})

    def test_a_proxy_for_each_scheme(self):
        settings = connection_settings(DIRECT | NAMED, "http=127.0.0.1:8080;https=127.0.0.1:8443")
        self.assertEqual(self.proxies(settings, FIRMWARE, PLAIN),
                         {FIRMWARE: "http://127.0.0.1:8443", PLAIN: "http://127.0.0.1:8080"})

    def test_pac_file(self):
        settings = connection_settings(DIRECT | PAC, pac_url=self.pac_url)
        self.assertEqual(self.proxies(settings, FIRMWARE, INTRANET),
                         {FIRMWARE: "http://127.0.0.1:3129", INTRANET: "direct"})

    def test_unreachable_pac_file_falls_back_to_the_named_proxy(self):
        settings = connection_settings(DIRECT | NAMED | PAC, "127.0.0.1:3128",
                                       pac_url="http://127.0.0.1:1/proxy.pac")
        self.assertEqual(self.proxies(settings, FIRMWARE), {FIRMWARE: "http://127.0.0.1:3128"})

    def test_https_proxy_in_the_environment_wins(self):
        settings = connection_settings(DIRECT | NAMED, "127.0.0.1:3128")
        # "direct" here means: left to libcurl, which takes https_proxy itself.
        self.assertEqual(self.proxies(settings, FIRMWARE, env={"https_proxy": "http://127.0.0.1:9"}),
                         {FIRMWARE: "direct"})


def main():
    run_probe_tests(globals(), __doc__)


if __name__ == "__main__":
    main()

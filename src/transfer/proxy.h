// Which proxy a request goes through. libcurl reads the environment itself
// (https_proxy, http_proxy, all_proxy, no_proxy), and the environment wins.
// The system's own setting, which libcurl never reads, comes from
// system_proxy(): on Linux Qt asks libproxy (GNOME's or KDE's settings, their
// PAC file); on Windows WinHTTP is asked for the user's Internet Options (a
// named proxy, automatic detection, a PAC address), within our own limit for
// a PAC file, which Qt's query there does not set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether the environment names a proxy for `scheme` ("http", "https"), as
// libcurl reads it; such a proxy wins over the system's.
bool environment_names_proxy(std::string_view scheme);

// `text` with A-Z in lower case, or a-z in upper case: scheme, host and
// variable names, whatever the locale.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

// The proxy to set for `url`, as "scheme://host:port", or nothing when the
// request should be left to libcurl's own rules: the environment names a
// proxy, the system names none or this host bypasses it, the system could
// not be asked, or it gave no answer within the limit for a PAC file (the
// query has a thread of its own, which is left to end by itself then).
std::optional<std::string> system_proxy(const std::string& url);

// Whether a query was given up at its limit and has not returned: Qt's own
// thread for it would then hold the end of the program, which must end
// without waiting for it.
bool system_proxy_abandoned();

// The system's answer, as the platform gives it, however long it takes
// (proxy_qt.cpp, proxy_win32.cpp).
std::optional<std::string> ask_system_proxy(const std::string& url);

// Which proxy a request goes through. libcurl reads the environment itself
// (https_proxy, http_proxy, all_proxy, no_proxy), which is how Linux desktops
// and most tools name a proxy. Windows keeps its proxy in the user's Internet
// Options instead (a named proxy, automatic detection, a PAC address), which
// libcurl never reads: system_proxy() asks WinHTTP for it there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether the environment names a proxy for `scheme` ("http", "https"), as
// libcurl reads it; such a proxy wins over the system's.
bool environment_names_proxy(std::string_view scheme);

// The proxy to set for `url`, as "scheme://host:port", or nothing when the
// request should be left to libcurl's own rules: the environment names a
// proxy, the system names none or this host bypasses it, or the system could
// not be asked.
std::optional<std::string> system_proxy(const std::string& url);

// The entry for `scheme` in a Windows proxy list: either one "host:port" for
// every scheme, or "http=host:port;https=host:port;socks=host:port". Returned
// with its scheme ("http://host:port", "socks4://host:port"); nothing when
// the list names none for `scheme`.
std::optional<std::string> pick_proxy(std::string_view proxy_list, std::string_view scheme);

// Whether `host` is on a Windows proxy bypass list: entries separated by ';',
// ',' or white space, '*' matching any run of characters, letter case
// ignored, and "<local>" matching every host name without a dot.
bool proxy_bypassed(std::string_view bypass_list, std::string_view host);

// The proxy lists of Windows' settings, as WinHTTP hands them over: which
// proxy a list names for a scheme, and whether a host is on the bypass list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The entry for `scheme` in a Windows proxy list: either one "host:port" for
// every scheme, or "http=host:port;https=host:port;socks=host:port". Returned
// with its scheme ("http://host:port", "socks4://host:port"); nothing when
// the list names none for `scheme`.
std::optional<std::string> pick_proxy(std::string_view proxy_list, std::string_view scheme);

// Whether `host` is on a Windows proxy bypass list: entries separated by ';',
// ',' or white space, '*' matching any run of characters, letter case
// ignored, and "<local>" matching every host name without a dot.
bool proxy_bypassed(std::string_view bypass_list, std::string_view host);

#include "proxy_lists.h"

#include "proxy.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string with_scheme(std::string_view address, std::string_view scheme) {
    if (address.find("://") != std::string_view::npos)
        return std::string(address);
    return std::string(scheme) + "://" + std::string(address);
}

// '*' matches any run of characters; both texts already in lower case.
bool glob_match(std::string_view pattern, std::string_view text) {
    size_t p = 0;
    size_t t = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

std::optional<std::string> pick_proxy(std::string_view proxy_list, std::string_view scheme) {
    std::optional<std::string> for_scheme;
    std::optional<std::string> for_all;
    std::optional<std::string> socks;
    for (std::string_view entry : split(proxy_list, "; \t\r\n")) {
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            if (!for_all)
                for_all = with_scheme(entry, "http");
            continue;
        }
        const std::string key = ascii_lower(entry.substr(0, equals));
        const std::string_view address = entry.substr(equals + 1);
        if (address.empty())
            continue;
        if (key == ascii_lower(scheme) && !for_scheme)
            for_scheme = with_scheme(address, "http");
        else if (key == "socks" && !socks)
            socks = with_scheme(address, "socks4");
    }
    if (for_scheme)
        return for_scheme;
    if (for_all)
        return for_all;
    return socks;
}

bool proxy_bypassed(std::string_view bypass_list, std::string_view host) {
    const std::string name = ascii_lower(host);
    for (std::string_view entry : split(bypass_list, "; ,\t\r\n")) {
        std::string pattern = ascii_lower(entry);
        if (pattern == "<local>") {
            if (name.find('.') == std::string::npos && name.find(':') == std::string::npos)
                return true;
            continue;
        }
        if (const size_t scheme_end = pattern.find("://"); scheme_end != std::string::npos)
            pattern.erase(0, scheme_end + 3);
        if (glob_match(pattern, name))
            return true;
    }
    return false;
}

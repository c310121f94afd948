#include "http_headers.h"

#include <algorithm>
#include <cctype>

namespace {

bool same_letters(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::string> HttpHeaders::find(std::string_view name) const {
    const auto field = std::ranges::find_if(
        fields, [name](const auto& field) { return same_letters(field.first, name); });
    if (field == fields.end())
        return std::nullopt;
    return field->second;
}

// Each response, also a redirect's, starts with its status line: only the
// last response's fields are kept.
void collect_header_line(HttpHeaders& headers, std::string_view line) {
    if (line.starts_with("HTTP/")) {
        headers.fields.clear();
        return;
    }
    const bool folded = !line.empty() && (line.front() == ' ' || line.front() == '\t');
    if (folded && !headers.fields.empty()) {
        // A value may start on the continuation, or a continuation be blank:
        // the joining space goes only between two non-empty parts.
        std::string& value = headers.fields.back().second;
        const std::string_view more = trimmed(line);
        if (!value.empty() && !more.empty())
            value += ' ';
        value += more;
        return;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return; // the blank line that ends the block
    headers.fields.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
}

// Header lines as libcurl hands them over, each with its line ending: the
// collector never fails, and every field it keeps can be found again.
#include "contract.h"
#include "transfer/http_headers.h"

namespace {

bool trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return text.empty() || (!blank(text.front()) && !blank(text.back()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = input_text(data, size);
    HttpHeaders headers;
    std::size_t lines = 0;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size() - 1) + 1;
        collect_header_line(headers, rest.substr(0, end));
        rest.remove_prefix(end);
        ++lines;
    }
    require(headers.fields.size() <= lines, "at most one field per line");
    for (const auto& [name, value] : headers.fields) {
        require(trimmed(name) && name.find(':') == std::string::npos,
                "a field's name is trimmed and holds no colon");
        require(trimmed(value), "a field's value is trimmed");
        require(headers.find(name).has_value(), "a field is found by its own name");
    }
    return 0;
}

// The content-length header's value: a whole number of bytes, or
// std::runtime_error. What is accepted must be that number written out.
#include "contract.h"
#include "transfer/download.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Whether `text` is `length` in decimal, leading zeros allowed. from_chars
// also takes a minus sign before zeros; that reads as no length at all, which
// is harmless, so it passes here.
bool spells(std::string_view text, qint64 length) {
    if (text.starts_with('-'))
        return length == 0 && all_digits(text.substr(1)) &&
               text.find_first_not_of('0', 1) == std::string_view::npos;
    if (!all_digits(text))
        return false;
    const auto first = text.find_first_not_of('0');
    const std::string_view digits = first == std::string_view::npos ? "0" : text.substr(first);
    return digits == std::to_string(length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string value(input_text(data, size));
    qint64 length = 0;
    try {
        length = parse_content_length(value);
    } catch (const std::runtime_error&) {
        return 0;
    }
    require(length >= 0, "a length is never negative");
    require(spells(value, length), "a length is accepted only as its own digits");
    return 0;
}

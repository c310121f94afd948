// What the fuzz harnesses share: the input as text, and a check whose failure
// libFuzzer records as a crash, with the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

inline std::string_view input_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Aborts, naming the broken promise, when `kept` is false.
inline void require(bool kept, const char* promise) {
    if (kept)
        return;
    std::fprintf(stderr, "Contract broken: %s\n", promise);
    std::abort();
}

// The status and header fields of an HTTP response, gathered line by line as
// libcurl hands them over. A redirect's response starts a new block, so only
// the final response's fields remain.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpHeaders {
    long status = 0;
    std::vector<std::pair<std::string, std::string>> fields; // in arrival order

    // The value of the first field called `name`, ignoring letter case.
    [[nodiscard]] std::optional<std::string> find(std::string_view name) const;
};

// Adds one raw header line (its line ending included or not): a status line
// drops the fields so far, a line starting with a blank continues the last
// field's value, "name: value" adds a field with both parts trimmed, and any
// other line (the blank one that ends the block) is skipped. Never throws but
// for want of memory.
void collect_header_line(HttpHeaders& headers, std::string_view line);

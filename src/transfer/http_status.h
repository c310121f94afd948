// An HTTP response's status as the user is told it.
#pragma once

#include <string>

// Whether the status is a success (2xx).
constexpr bool http_success(long status) {
    return status >= 200 && status <= 299;
}

// The status with its standard reason phrase ("404 Not Found"), the same for
// every server and for HTTP/2, which sends none; a status without a
// standard phrase is given as its number.
std::string http_status_text(long status);

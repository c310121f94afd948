#include "proxy.h"

// Here the environment is the system's proxy setting, and libcurl reads it.
std::optional<std::string> system_proxy(const std::string& /*url*/) {
    return std::nullopt;
}

#include "proxy.h"

#include <cstdlib>
#include <string>

namespace {

bool non_empty_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr && *value != '\0';
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

} // namespace

bool environment_names_proxy(std::string_view scheme) {
    const std::string name = lower(scheme) + "_proxy";
    if (non_empty_variable(name))
        return true;
    // libcurl leaves out HTTP_PROXY: under CGI a client can set it.
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (name != "http_proxy" && non_empty_variable(upper))
        return true;
    return non_empty_variable("all_proxy") || non_empty_variable("ALL_PROXY");
}

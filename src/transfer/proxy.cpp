#include "proxy.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

// `text` with the letters from `from` (its case's "a") in the other case,
// whose "a" is `to`; the rest, and any other alphabet, as it is.
std::string ascii_case(std::string_view text, char from, char to) {
    std::string result(text);
    for (char& c : result)
        if (c >= from && c <= from + ('z' - 'a'))
            c = static_cast<char>(c - from + to);
    return result;
}

// A PAC file that does not arrive within this is given up (libproxy would
// wait as long as its server holds the connection), and the request goes on
// as if the system named no proxy.
constexpr std::chrono::milliseconds PAC_LIMIT{5000};

// Queries given up that have not returned. The platform's query is busy
// meanwhile (Qt's has one thread for all), and a new one would only wait.
std::atomic<int> stuck{0};

bool non_empty_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr && *value != '\0';
}

} // namespace

bool environment_names_proxy(std::string_view scheme) {
    const std::string name = ascii_lower(scheme) + "_proxy";
    if (non_empty_variable(name))
        return true;
    // libcurl leaves out HTTP_PROXY: under CGI a client can set it.
    if (name != "http_proxy" && non_empty_variable(ascii_upper(name)))
        return true;
    return non_empty_variable("all_proxy") || non_empty_variable("ALL_PROXY");
}

namespace {

// What a query's caller and its thread share.
struct Query {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<std::string> proxy;
    bool done = false;
    bool given_up = false;
};

void ask(const std::shared_ptr<Query>& query, const std::string& url) {
    std::optional<std::string> proxy;
    try {
        proxy = ask_system_proxy(url);
    } catch (...) {
        // the system could not be asked
    }
    const std::scoped_lock lock(query->mutex);
    query->proxy = std::move(proxy);
    query->done = true;
    if (query->given_up)
        --stuck;
    query->answered.notify_all();
}

} // namespace

std::optional<std::string> system_proxy(const std::string& url) {
    const std::string scheme = url.substr(0, url.find("://"));
    if (environment_names_proxy(scheme) || stuck > 0)
        return std::nullopt;
    auto query = std::make_shared<Query>();
    std::thread([query, url] { ask(query, url); }).detach();
    std::unique_lock lock(query->mutex);
    if (query->answered.wait_for(lock, PAC_LIMIT, [&query] { return query->done; }))
        return std::move(query->proxy);
    query->given_up = true;
    ++stuck;
    return std::nullopt;
}

bool system_proxy_abandoned() {
    return stuck > 0;
}

std::string ascii_lower(std::string_view text) {
    return ascii_case(text, 'A', 'a');
}

std::string ascii_upper(std::string_view text) {
    return ascii_case(text, 'a', 'A');
}

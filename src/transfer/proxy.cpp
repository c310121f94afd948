#include "proxy.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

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

// What a query's caller and its thread share.
struct SystemProxyQuery::State {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<std::string> proxy;
    bool done = false;
    bool given_up = false;
};

SystemProxyQuery::SystemProxyQuery(const std::string& url)
    : state_(std::make_shared<State>()), deadline_(std::chrono::steady_clock::now() + PAC_LIMIT) {
    const std::string scheme = url.substr(0, url.find("://"));
    if (environment_names_proxy(scheme) || stuck > 0) {
        state_->done = true;
        return;
    }
    std::thread([state = state_, url] {
        std::optional<std::string> proxy;
        try {
            proxy = ask_system_proxy(url);
        } catch (...) {
            // the system could not be asked
        }
        const std::scoped_lock lock(state->mutex);
        state->proxy = std::move(proxy);
        state->done = true;
        if (state->given_up)
            --stuck;
        state->answered.notify_all();
    }).detach();
}

bool SystemProxyQuery::ready() const {
    const std::scoped_lock lock(state_->mutex);
    return state_->done || std::chrono::steady_clock::now() >= deadline_;
}

std::optional<std::string> SystemProxyQuery::get() {
    std::unique_lock lock(state_->mutex);
    if (state_->answered.wait_until(lock, deadline_, [this] { return state_->done; }))
        return state_->proxy;
    if (!state_->given_up) {
        state_->given_up = true;
        ++stuck;
    }
    return std::nullopt;
}

std::optional<std::string> system_proxy(const std::string& url) {
    return SystemProxyQuery(url).get();
}

bool system_proxy_abandoned() {
    return stuck > 0;
}

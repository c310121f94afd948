#include "http_client.h"

#include "proxy.h"

#include <QCoreApplication>
#include <curl/curl.h>
#include <curl/header.h>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlMulti = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;

// Below this rate for the stall timeout counts as no data arriving.
constexpr long STALL_BYTES_PER_S = 1;
constexpr char USER_AGENT[] = "korvane-updater";

// What the C callbacks forward to; it stays where it was made, so that
// curl's pointers to it hold.
struct Transfer {
    CURL* curl;
    HttpHeadersHandler on_headers;
    HttpPieceHandler on_piece;
    bool headers_delivered = false;
    std::exception_ptr failure; // thrown by a handler, rethrown after curl returns
};

// A failure in the user's language; curl's own words stay as curl gives them.
std::runtime_error failure(const QString& message) {
    return std::runtime_error(message.toStdString());
}

void deliver_headers(Transfer& transfer) {
    if (transfer.headers_delivered)
        return;
    transfer.headers_delivered = true;
    HttpHeaders headers{.curl = transfer.curl};
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &headers.status);
    transfer.on_headers(headers);
}

// Returning less than was offered makes curl abort the transfer.
size_t on_body_piece(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    try {
        deliver_headers(*transfer);
        if (length > 0)
            transfer->on_piece(std::string_view(data, length));
    } catch (...) {
        transfer->failure = std::current_exception();
        return 0;
    }
    return length;
}

// A rejected value would leave curl's default in place, so none may pass.
template <typename T> void set_option(CURL* curl, CURLoption option, T value) {
    const CURLcode code = curl_easy_setopt(curl, option, value);
    if (code != CURLE_OK)
        throw failure(QCoreApplication::translate("HttpClient", "Could not set up the request: %1")
                          .arg(QString::fromUtf8(curl_easy_strerror(code))));
}

void set_security(CURL* curl, const HttpRequest& request) {
    set_option(curl, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
    set_option(curl, CURLOPT_REDIR_PROTOCOLS_STR, request.protocols.c_str());
    set_option(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    set_option(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.ca_bundle.empty()) {
        // Only the given authorities, not the system's directory as well.
        // Schannel (Windows) has no such directory and refuses the option.
        set_option(curl, CURLOPT_CAINFO, request.ca_bundle.c_str());
        const CURLcode code =
            curl_easy_setopt(curl, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        if (code != CURLE_OK && code != CURLE_NOT_BUILT_IN)
            throw failure(
                QCoreApplication::translate("HttpClient", "Could not set up the request: %1")
                    .arg(QString::fromUtf8(curl_easy_strerror(code))));
    }
    // Schannel (Windows) checks revocation strictly: where a network blocks
    // the revocation servers, or an authority publishes none, every request
    // would fail. A certificate known to be revoked still fails. OpenSSL makes
    // no such check here.
    set_option(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
}

void set_limits(CURL* curl, const HttpRequest& request) {
    const auto connect_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(request.connect_timeout);
    set_option(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_ms.count()));
    set_option(curl, CURLOPT_LOW_SPEED_LIMIT, STALL_BYTES_PER_S);
    set_option(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stall_timeout.count()));
    // Timeouts by signal would hit whichever thread gets it.
    set_option(curl, CURLOPT_NOSIGNAL, 1L);
}

void set_request(CURL* curl, const HttpRequest& request, Transfer& transfer, char* error_text) {
    set_option(curl, CURLOPT_ERRORBUFFER, error_text);
    set_option(curl, CURLOPT_URL, request.url.c_str());
    set_security(curl, request);
    set_limits(curl, request);
    set_option(curl, CURLOPT_FOLLOWLOCATION, 1L);
    set_option(curl, CURLOPT_MAXREDIRS, HTTP_MAX_REDIRECTS);
    set_option(curl, CURLOPT_ACCEPT_ENCODING, ""); // every encoding curl can undo
    set_option(curl, CURLOPT_USERAGENT, USER_AGENT);
    // Asked now, before the connection: the request waits for the answer.
    if (const std::optional<std::string> proxy = system_proxy(request.url))
        set_option(curl, CURLOPT_PROXY, proxy->c_str());
    set_option(curl, CURLOPT_WRITEFUNCTION, &on_body_piece);
    set_option(curl, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
}

// curl's own words for this ("CONNECT tunnel failed, response 407") leave
// the user guessing what to do.
std::runtime_error proxy_refusal(long status) {
    const QString text =
        status == 407
            ? QCoreApplication::translate(
                  "HttpClient",
                  "The proxy server asks for a user name and password (HTTP %1). Give them in "
                  "the https_proxy setting (http://user:password@proxy:port), or ask the "
                  "network's administrator to let this program through.")
            : QCoreApplication::translate("HttpClient",
                                          "The proxy server refused the connection (HTTP %1).");
    return failure(text.arg(status));
}

// What a transfer that curl ended with `code` failed with.
[[noreturn]] void throw_failure(CURL* curl, CURLcode code, const char* error_text) {
    long proxy_status = 0;
    curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &proxy_status);
    if (proxy_status >= 300)
        throw proxy_refusal(proxy_status);
    const std::string message = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    long redirects = 0;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
    const char* target = nullptr;
    // The address that curl refused to follow is then the effective one.
    if (code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0 &&
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &target) == CURLE_OK && target)
        throw RedirectRefused(message, target);
    throw std::runtime_error(message);
}

// One GET on curl's multi interface, taken a step at a time or to its end.
// http_get runs it through; HttpFetch lets its caller do other work between
// the steps.
class Exchange {
  public:
    Exchange(const HttpRequest& request, HttpHeadersHandler on_headers, HttpPieceHandler on_piece)
        : transfer_{curl_.get(), std::move(on_headers), std::move(on_piece), false, nullptr} {
        try {
            if (!curl_ || !multi_)
                throw failure(
                    QCoreApplication::translate("HttpClient", "Could not start a network request"));
            set_request(curl_.get(), request, transfer_, error_text_);
            const CURLMcode code = curl_multi_add_handle(multi_.get(), curl_.get());
            if (code != CURLM_OK)
                throw failure(QCoreApplication::translate("HttpClient",
                                                          "Could not start a network request: %1")
                                  .arg(QString::fromUtf8(curl_multi_strerror(code))));
            added_ = true;
        } catch (...) {
            failure_ = std::current_exception();
            done_ = true;
        }
    }
    ~Exchange() {
        if (added_)
            curl_multi_remove_handle(multi_.get(), curl_.get());
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    Exchange(Exchange&&) = delete;
    Exchange& operator=(Exchange&&) = delete;

    // One of curl's steps, and more while its sockets are ready at once: a
    // connection to a near server is up as soon as it is asked for, and the
    // TLS hello can follow it in the same call.
    void advance() noexcept {
        for (int round = 0; round < MAX_ROUNDS && !done_; ++round) {
            perform();
            int ready = 0;
            if (done_ || curl_multi_poll(multi_.get(), nullptr, 0, 0, &ready) != CURLM_OK ||
                ready == 0)
                return;
        }
    }

    // Waits for the rest, calling `between_waits` (when given) after each
    // short wait; throws whatever failed, from the first step on.
    void finish(const std::function<void()>& between_waits = {}) {
        const int wait_ms = between_waits ? static_cast<int>(HTTP_FETCH_STEP.count()) : POLL_MS;
        for (advance(); !done_; advance()) {
            wait(wait_ms);
            if (between_waits)
                between_waits();
        }
        if (failure_)
            std::rethrow_exception(failure_);
        if (transfer_.failure)
            std::rethrow_exception(transfer_.failure);
        if (result_ != CURLE_OK)
            throw_failure(curl_.get(), result_, error_text_);
        deliver_headers(transfer_); // an empty body has no piece to announce it
    }

  private:
    void perform() noexcept {
        int running = 0;
        const CURLMcode code = curl_multi_perform(multi_.get(), &running);
        if (code != CURLM_OK) {
            failure_ = std::make_exception_ptr(std::runtime_error(curl_multi_strerror(code)));
            done_ = true;
            return;
        }
        int left = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &left))
            if (message->msg == CURLMSG_DONE) {
                result_ = message->data.result;
                done_ = true;
            }
    }

    // Sleeps until there is something to do or `ms` have passed; curl needs
    // a wake at least each second to keep its time limits.
    void wait(int ms) {
        const CURLMcode code = curl_multi_poll(multi_.get(), nullptr, 0, ms, nullptr);
        if (code != CURLM_OK)
            throw std::runtime_error(curl_multi_strerror(code));
    }

    static constexpr int POLL_MS = 1000;
    static constexpr int MAX_ROUNDS = 8;

    CurlHandle curl_{curl_easy_init(), &curl_easy_cleanup};
    CurlMulti multi_{curl_multi_init(), &curl_multi_cleanup};
    Transfer transfer_;
    char error_text_[CURL_ERROR_SIZE] = {};
    bool added_ = false;
    bool done_ = false;
    CURLcode result_ = CURLE_OK;
    std::exception_ptr failure_; // from setting up or from curl's own steps
};

} // namespace

std::optional<std::string> HttpHeaders::find(std::string_view name) const {
    curl_header* field = nullptr;
    // -1: the last request's, which a redirect or a proxy's CONNECT came before.
    if (curl == nullptr ||
        curl_easy_header(curl, std::string(name).c_str(), 0, CURLH_HEADER, -1, &field) != CURLHE_OK)
        return std::nullopt;
    // libcurl 7.88 leaves the line's CR in an empty value, and before a value
    // that starts on a continuation line.
    std::string_view value(field->value);
    const size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::string();
    value.remove_prefix(first);
    value.remove_suffix(value.size() - 1 - value.find_last_not_of(" \t\r\n"));
    return std::string(value);
}

CurlGlobal::CurlGlobal() noexcept : started_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}

CurlGlobal::~CurlGlobal() {
    if (started_)
        curl_global_cleanup();
}

void http_get(const HttpRequest& request, const HttpHeadersHandler& on_headers,
              const HttpPieceHandler& on_piece) {
    Exchange(request, on_headers, on_piece).finish();
}

// The body gathered up to its limit; it stays where it was made, as the
// exchange's piece handler points to it.
struct HttpFetch::Steps {
    Steps(const HttpRequest& request, std::size_t max_bytes)
        : exchange(
              request, [](const HttpHeaders&) {},
              [this, max_bytes](std::string_view piece) {
                  if (piece.size() > max_bytes - body.size())
                      throw std::runtime_error("The response is larger than " +
                                               std::to_string(max_bytes) + " bytes");
                  body += piece;
              }) {}

    std::string body;
    Exchange exchange;
    std::function<void()> between_waits;
};

HttpFetch::HttpFetch(const HttpRequest& request, std::size_t max_bytes)
    : steps_(std::make_unique<Steps>(request, max_bytes)) {
    advance();
}

HttpFetch::~HttpFetch() = default;
HttpFetch::HttpFetch(HttpFetch&&) noexcept = default;
HttpFetch& HttpFetch::operator=(HttpFetch&&) noexcept = default;

void HttpFetch::advance() noexcept {
    steps_->exchange.advance();
}

std::string HttpFetch::body() {
    steps_->exchange.finish(steps_->between_waits);
    return std::move(steps_->body);
}

void HttpFetch::set_between_waits(std::function<void()> between_waits) {
    steps_->between_waits = std::move(between_waits);
}

std::string http_get_body(const HttpRequest& request, std::size_t max_bytes) {
    return HttpFetch(request, max_bytes).body();
}

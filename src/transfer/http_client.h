// HTTP(S) GET on libcurl, shared by the catalogue fetch and the firmware
// download. Redirects are followed (a bounded number), the server's
// certificate and host name are always verified, the allowed schemes hold
// across redirects, and content encodings are undone. The body arrives in
// pieces; the final response's headers are handed over before the first
// piece. Every failure is a std::runtime_error with a readable message.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

inline constexpr long HTTP_MAX_REDIRECTS = 10;

// The longest that HttpFetch::body() waits for the network before it calls
// its caller's `between_waits` again.
inline constexpr std::chrono::milliseconds HTTP_FETCH_STEP{30};

struct HttpRequest {
    std::string url;
    // Comma-separated schemes allowed for the request and every redirect.
    std::string protocols = "https";
    // PEM file of the authorities to trust; empty: the system's store.
    std::string ca_bundle;
    // Limit for setting up the connection, TLS included.
    std::chrono::seconds connect_timeout{10};
    // Limit for each wait for data once connected; the whole transfer has none.
    std::chrono::seconds stall_timeout{10};
};

// Initialises libcurl for the life of the process; create one in main (and
// in each test program) before any request, on the main thread. Should that
// fail, each request fails with its own message instead.
class CurlGlobal {
  public:
    CurlGlobal() noexcept;
    ~CurlGlobal();
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;

  private:
    bool started_;
};

// The final response's status and header fields, as on_headers is given
// them. libcurl holds the fields, and only during that call: read them there.
struct HttpHeaders {
    long status = 0;
    void* curl = nullptr; // the transfer's handle

    // The value of the first field called `name`, letter case ignored, of the
    // last response only (not a redirect's, nor a proxy's).
    [[nodiscard]] std::optional<std::string> find(std::string_view name) const;
};

// A redirect to an address whose scheme the request does not allow.
struct RedirectRefused : std::runtime_error {
    RedirectRefused(const std::string& message, std::string target)
        : std::runtime_error(message), target(std::move(target)) {}
    std::string target; // where it led
};

using HttpHeadersHandler = std::function<void(const HttpHeaders&)>;
using HttpPieceHandler = std::function<void(std::string_view)>;

// Sends the GET and returns when the body has been received. `on_headers` is
// called once, before the first piece (also for an empty body); `on_piece`
// for each non-empty piece as it arrives. The status is not examined. An
// exception thrown by a handler aborts the transfer and propagates. A
// redirect to a scheme not in `protocols` throws RedirectRefused.
void http_get(const HttpRequest& request, const HttpHeadersHandler& on_headers,
              const HttpPieceHandler& on_piece);

// The whole body; fails once it grows beyond `max_bytes`.
std::string http_get_body(const HttpRequest& request, std::size_t max_bytes);

// The same GET taken in steps on the caller's thread, so that its connection
// (TCP and TLS) is set up while the caller does other work: the constructor
// starts it, advance() goes on with it as far as it can without waiting,
// and body() waits for the rest and returns what http_get_body would. Any
// failure, from the first step on, is thrown by body(), as http_get_body
// would throw it. The time limits run from the start.
//
// A caller whose thread must not stop for the whole wait (the UI thread,
// which the window system expects to answer) sets `between_waits`: body()
// then waits in steps of at most HTTP_FETCH_STEP and calls it after each.
// Whatever it throws abandons the transfer and leaves body().
class HttpFetch {
  public:
    HttpFetch(const HttpRequest& request, std::size_t max_bytes);
    ~HttpFetch();
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;
    HttpFetch(HttpFetch&&) noexcept;
    HttpFetch& operator=(HttpFetch&&) noexcept;

    void advance() noexcept;
    std::string body(); // once
    void set_between_waits(std::function<void()> between_waits);

  private:
    struct Steps;
    std::unique_ptr<Steps> steps_;
};

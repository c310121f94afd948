// Runs the local HTTPS server fixture (tests/fixtures/https_server.py) for the
// life of the object: a throwaway CA, listeners on 127.0.0.1 with a trusted
// certificate, an untrusted one, one for the wrong host, plain HTTP and a
// silent one, and routes that the test sets (format: the script's header).
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class HttpsFixture {
  public:
    // Starts the server with `routes`; throws std::runtime_error if it cannot.
    explicit HttpsFixture(const nlohmann::json& routes = nlohmann::json::object());
    ~HttpsFixture();
    HttpsFixture(const HttpsFixture&) = delete;
    HttpsFixture& operator=(const HttpsFixture&) = delete;

    // Replaces the routes; requests made after this see the new ones.
    void set_routes(const nlohmann::json& routes);

    // Base URL of a listener ("https", "untrusted", "wrong_host", "http",
    // "silent"), e.g. "https://127.0.0.1:43211", and `path` on it.
    std::string base(std::string_view listener = "https") const;
    std::string url(std::string_view path, std::string_view listener = "https") const;

    std::string ca_path() const;           // the CA that signs the trusted certificates
    std::string untrusted_ca_path() const; // the CA that signs the untrusted one
    // A path for the test's own files (e.g. bodies given as body_file).
    std::string file_path(std::string_view name) const;

    // The requests received so far, oldest first, as logged by the server.
    nlohmann::json requests() const;

  private:
    QTemporaryDir dir_;
    QProcess server_;
    nlohmann::json info_;
};

// Runs the proxy fixture (tests/fixtures/connect_proxy.py) for the life of
// the object: it tunnels CONNECT and forwards plain http to loopback only,
// or answers every request with `refuse_with` when that is not 0.
class ProxyFixture {
  public:
    explicit ProxyFixture(int refuse_with = 0);
    ~ProxyFixture();
    ProxyFixture(const ProxyFixture&) = delete;
    ProxyFixture& operator=(const ProxyFixture&) = delete;

    std::string url() const; // "http://127.0.0.1:PORT", as https_proxy takes it
    // The requests received so far: {"method", "target", "headers"}.
    nlohmann::json requests() const;
    // Each request's method and target, as "CONNECT host:port".
    QStringList targets() const;

  private:
    QString log_path() const;

    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

// Whether this Windows program runs under Wine (never on Linux).
bool under_wine();

// Whether this libcurl reads a body that ends with the connection (neither a
// length nor chunks). Before 8.7.0 its Schannel (the mingw build's 7.88, under
// Wine) fails such a body at once, "Failure when receiving data from the
// peer"; curl 8.7.0 mended it. A test of such bodies checks that it fails,
// then skips with this reason.
bool reads_bodies_ended_by_close();
inline constexpr const char* ENDED_BY_CLOSE_SKIP =
    "libcurl before 8.7 with Schannel fails a body that ends with the connection";

// Sets environment variables (an empty value removes one) and puts the old
// values back when it goes. libcurl reads the proxy variables at each request.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, std::string>> values);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<QByteArray>>> saved_;
};

// Every proxy variable removed while it lives, so that whatever the machine
// running the tests has set stays out of them.
inline std::unique_ptr<ScopedEnvironment> without_proxy_variables() {
    return std::make_unique<ScopedEnvironment>(
        std::initializer_list<std::pair<const char*, std::string>>{{"http_proxy", ""},
                                                                   {"https_proxy", ""},
                                                                   {"HTTPS_PROXY", ""},
                                                                   {"all_proxy", ""},
                                                                   {"ALL_PROXY", ""},
                                                                   {"no_proxy", ""},
                                                                   {"NO_PROXY", ""}});
}

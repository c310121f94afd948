#include "proxy.h"

#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// libproxy waits for a PAC file as long as its server keeps the connection
// open; beyond this the request goes on as if the system named no proxy.
constexpr std::chrono::milliseconds PAC_LIMIT{5000};

// What libcurl is to be given for a proxy Qt names; nothing for a kind it
// cannot tunnel through.
std::optional<std::string> curl_proxy(const QNetworkProxy& proxy) {
    QUrl address;
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
        address.setScheme(QStringLiteral("http"));
        break;
    case QNetworkProxy::Socks5Proxy:
        address.setScheme(QStringLiteral("socks5h")); // the proxy resolves the name
        break;
    default:
        return std::nullopt;
    }
    address.setHost(proxy.hostName());
    if (proxy.port() > 0) // else libcurl's default for the scheme
        address.setPort(proxy.port());
    address.setUserName(proxy.user());
    address.setPassword(proxy.password());
    if (!address.isValid() || address.host().isEmpty())
        return std::nullopt;
    return address.toString(QUrl::FullyEncoded).toStdString();
}

std::optional<std::string> first_fitting(const QUrl& target) {
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(target));
    for (const QNetworkProxy& proxy : proxies) {
        if (proxy.type() == QNetworkProxy::NoProxy)
            return std::nullopt; // the first that fits wins, and direct fits
        if (std::optional<std::string> found = curl_proxy(proxy))
            return found;
    }
    return std::nullopt;
}

// A query's state, shared by the caller and the query's thread.
struct Query {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<std::string> proxy;
    bool done = false;
    bool given_up = false;
};

// Queries given up that have not returned. Qt's thread for them is busy
// meanwhile, and a new query would only wait behind them.
std::atomic<int> stuck{0};

void run(const std::shared_ptr<Query>& query, const QUrl& target) {
    std::optional<std::string> proxy;
    try {
        proxy = first_fitting(target);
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

// Qt asks libproxy here, which reads the desktop's settings (GNOME's, KDE's)
// and runs their PAC file. The query has a thread of its own, so that a PAC
// file that does not come is given up after PAC_LIMIT.
std::optional<std::string> system_proxy(const std::string& url) {
    const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    if (!target.isValid() || environment_names_proxy(target.scheme().toStdString()) || stuck > 0)
        return std::nullopt;
    auto query = std::make_shared<Query>();
    std::thread([query, target] { run(query, target); }).detach();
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

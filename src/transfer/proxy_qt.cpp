#include "proxy.h"

#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QString>
#include <QUrl>

namespace {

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

} // namespace

// Qt asks libproxy here, which reads the desktop's settings (GNOME's, KDE's)
// and runs their PAC file.
std::optional<std::string> ask_system_proxy(const std::string& url) {
    const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    if (!target.isValid())
        return std::nullopt;
    return first_fitting(target);
}

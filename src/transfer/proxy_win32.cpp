#include "common/wide_win32.h"
#include "proxy.h"
#include "proxy_lists.h"

#include <memory>
#include <windows.h>
#include <winhttp.h>

namespace {

// A PAC file that does not arrive within this is given up, and the request
// goes on as if automatic detection had found nothing.
constexpr int PAC_LIMIT_MS = 5000;

struct GlobalFreer {
    void operator()(wchar_t* text) const { GlobalFree(text); }
};
using GlobalText = std::unique_ptr<wchar_t, GlobalFreer>;

struct InternetCloser {
    void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

struct UserSettings {
    bool auto_detect = false;
    GlobalText auto_config_url;
    GlobalText proxy;
    GlobalText bypass;
};

std::string narrow(const wchar_t* text) {
    if (text == nullptr || *text == L'\0')
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.resize(static_cast<size_t>(length - 1));
    return result;
}

UserSettings user_settings() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config))
        return {};
    return {.auto_detect = config.fAutoDetect != FALSE,
            .auto_config_url = GlobalText(config.lpszAutoConfigUrl),
            .proxy = GlobalText(config.lpszProxy),
            .bypass = GlobalText(config.lpszProxyBypass)};
}

// What a named proxy list says for this scheme and host.
std::optional<std::string> named_proxy(const wchar_t* proxy, const wchar_t* bypass,
                                       const std::string& scheme, const std::string& host) {
    if (proxy == nullptr || proxy_bypassed(narrow(bypass), host))
        return std::nullopt;
    return pick_proxy(narrow(proxy), scheme);
}

// Automatic detection or a PAC address; nothing also when it found nothing.
std::optional<std::string> automatic_proxy(const UserSettings& settings, const std::wstring& url,
                                           const std::string& scheme, bool& answered) {
    answered = false;
    const InternetHandle session(WinHttpOpen(L"korvane-updater", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
        return std::nullopt;
    WinHttpSetTimeouts(session.get(), PAC_LIMIT_MS, PAC_LIMIT_MS, PAC_LIMIT_MS, PAC_LIMIT_MS);
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (settings.auto_detect) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    if (settings.auto_config_url) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = settings.auto_config_url.get();
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    if (!WinHttpGetProxyForUrl(session.get(), url.c_str(), &options, &info))
        return std::nullopt;
    const GlobalText proxy(info.lpszProxy);
    const GlobalText bypass(info.lpszProxyBypass);
    answered = true;
    if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY || !proxy)
        return std::nullopt;
    return pick_proxy(narrow(proxy.get()), scheme);
}

// The machine-wide setting (netsh winhttp), which services use.
std::optional<std::string> machine_proxy(const std::string& scheme, const std::string& host) {
    WINHTTP_PROXY_INFO info{};
    if (!WinHttpGetDefaultProxyConfiguration(&info))
        return std::nullopt;
    const GlobalText proxy(info.lpszProxy);
    const GlobalText bypass(info.lpszProxyBypass);
    if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY)
        return std::nullopt;
    return named_proxy(proxy.get(), bypass.get(), scheme, host);
}

} // namespace

std::optional<std::string> ask_system_proxy(const std::string& url) {
    const std::wstring wide_url = wide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    if (wide_url.empty() || !WinHttpCrackUrl(wide_url.c_str(), 0, 0, &parts))
        return std::nullopt;
    const std::string scheme = narrow(std::wstring(parts.lpszScheme, parts.dwSchemeLength).c_str());
    const std::string host =
        narrow(std::wstring(parts.lpszHostName, parts.dwHostNameLength).c_str());
    if (environment_names_proxy(scheme))
        return std::nullopt;

    const UserSettings settings = user_settings();
    if (settings.auto_detect || settings.auto_config_url) {
        bool answered = false;
        std::optional<std::string> found = automatic_proxy(settings, wide_url, scheme, answered);
        if (answered)
            return found;
        // As browsers do: when detection fails, a named proxy still applies.
    }
    if (settings.proxy)
        return named_proxy(settings.proxy.get(), settings.bypass.get(), scheme, host);
    return machine_proxy(scheme, host);
}

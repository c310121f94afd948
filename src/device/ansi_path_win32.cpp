#include "ansi_path_win32.h"

#include <climits>
#include <stdexcept>

#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::max usable
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

// A length for the Win32 string calls; paths never come near the limit.
int length_of(const std::wstring& text) {
    if (text.size() > INT_MAX)
        throw std::length_error("path too long");
    return static_cast<int>(text.size());
}

// True when the ANSI code page holds each character of `text` as itself:
// neither "?" nor a look-alike ("L" for "Ł"), which could name another file.
bool fits_ansi_code_page(const std::wstring& text) {
    if (text.empty())
        return true;
    const int size = length_of(text);
    const UINT code_page = GetACP();
    if (code_page == CP_UTF8) // holds every character; only a lone surrogate fails
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr, 0,
                                   nullptr, nullptr) > 0;
    // Up to four bytes a character in any code page; with a buffer, so that
    // the replacement is reported whatever the system does when measuring.
    std::string bytes(text.size() * 4, '\0');
    BOOL replaced = FALSE;
    const int written =
        WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, &replaced);
    return written > 0 && !replaced;
}

std::string utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = length_of(text);
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), length, nullptr, nullptr);
    return result;
}

// The system's text for `error`, in UTF-8, without its closing line break.
std::string system_message(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return "system error " + std::to_string(error);
    std::wstring message(text, length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return utf8(message);
}

std::wstring system_short_path(const std::wstring& path) {
    // Asked again when the path changed between the two calls.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
        if (needed == 0)
            throw std::runtime_error(system_message(GetLastError()));
        std::wstring result(needed, L'\0');
        const DWORD written = GetShortPathNameW(path.c_str(), result.data(), needed);
        if (written == 0)
            throw std::runtime_error(system_message(GetLastError()));
        if (written < needed) {
            result.resize(written);
            return result;
        }
    }
    throw std::runtime_error("its short form kept changing");
}

} // namespace

std::wstring ansi_openable_path(const std::wstring& path) {
    return ansi_openable_path(path, system_short_path);
}

std::wstring ansi_openable_path(const std::wstring& path, ShortPathReader read_short_path) {
    if (fits_ansi_code_page(path))
        return path;
    const std::string lead = "The path \"" + utf8(path) +
                             "\" cannot be handed to the programmer: it has characters that this "
                             "system's code page (" +
                             std::to_string(GetACP()) + ") lacks";
    std::wstring short_path;
    try {
        short_path = read_short_path(path);
    } catch (const std::exception& e) {
        throw std::runtime_error(lead + ", and its short (8.3) form cannot be read: " + e.what() +
                                 ".");
    }
    if (!fits_ansi_code_page(short_path))
        throw std::runtime_error(lead + ", and its drive keeps no short (8.3) names for them.");
    return short_path;
}

// UTF-8 text as the wide text that Windows' own calls take. Windows only;
// free of Qt, for the bare Win32 code and its probes.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::max usable
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <climits>
#include <string>
#include <windows.h>

// Empty when `text` is not valid UTF-8.
inline std::wstring wide(const std::string& text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(text.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, result.data(), length);
    return result;
}

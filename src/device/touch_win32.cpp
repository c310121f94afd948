#include "touch.h"

#include <climits>

#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::max usable
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

const std::string DEVICE_NAMESPACE = R"(\\.\)";

// Empty when `text` is not valid UTF-8: no port has such a name.
std::wstring wide(const std::string& text) {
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

} // namespace

void touch_serial_port(const std::string& name) {
    // "COM10" and above open only through the device namespace.
    const std::wstring path =
        wide(name.starts_with(DEVICE_NAMESPACE) ? name : DEVICE_NAMESPACE + name);
    if (path.empty())
        return;
    const HANDLE port = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return; // missing, or open elsewhere
    DCB settings{};
    settings.DCBlength = sizeof settings;
    if (GetCommState(port, &settings)) {
        settings.BaudRate = 1200;
        settings.fDtrControl = DTR_CONTROL_ENABLE; // dropped again on close
        SetCommState(port, &settings);
    }
    CloseHandle(port);
}

bool serial_port_permitted(const std::string&) {
    return true; // Windows lists a port only once it may be opened
}

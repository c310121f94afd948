#include "common/wide_win32.h"
#include "touch.h"

#include <windows.h>

namespace {

const std::string DEVICE_NAMESPACE = R"(\\.\)";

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

// Carries the Win32 touch into Wine for test_touch_win32.py. Each pair of
// arguments is a mode and a port name, done in order:
//   touch NAME  the touch, as the program does it
//   open NAME   opens NAME as given and closes it again, nothing more: shows
//               what a bare open leaves behind
// One line per pair on standard output, written once the call has returned.
#include "device/touch.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

bool opens(const std::string& name) {
    const HANDLE port = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(port);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string mode = argv[i];
        const std::string name = argv[i + 1];
        if (mode == "touch") {
            touch_serial_port(name);
            std::printf("touch %s: returned\n", name.c_str());
        } else if (mode == "open") {
            std::printf("open %s: %s\n", name.c_str(), opens(name) ? "opened" : "not opened");
        } else {
            std::printf("unknown mode %s\n", mode.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    return argc % 2 == 1 ? 0 : 2;
}

// Prints what system_proxy() says for each URL given, one line each:
// "URL -> PROXY" or "URL -> direct". Built with mingw-w64 and run under Wine
// by test_proxy_win32.py.
#include "transfer/proxy.h"

#include <cstdio>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::optional<std::string> proxy = system_proxy(argv[i]);
        std::printf("%s -> %s\n", argv[i], proxy ? proxy->c_str() : "direct");
    }
    return 0;
}

// Asks a window, once a second, whether its thread answers, as Windows'
// shell does before it shows "(Not Responding)": WM_NULL sent with a 500 ms
// limit, and IsHungAppWindow. One line a second on stdout:
//     answered 1 hung 0
//
//     answers_probe TITLE SECONDS   the top-level window titled TITLE
//     answers_probe --sleeping SECONDS
//                                   a window of its own whose thread sleeps
//                                   (the control: it answers nothing)
//     answers_probe --close TITLE   posts WM_CLOSE to it, as the task bar's
//                                   "Close window" does
// Exits 0 when it could ask, 2 when the window is not there.
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <windows.h>

namespace {

constexpr UINT ANSWER_LIMIT_MS = 500;

void ask_each_second(HWND window, int seconds) {
    for (int second = 0; second < seconds; ++second) {
        const ULONGLONG start = GetTickCount64();
        DWORD_PTR result = 0;
        const bool answered =
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &result) != 0;
        std::printf("answered %d hung %d\n", answered ? 1 : 0, IsHungAppWindow(window) ? 1 : 0);
        std::fflush(stdout);
        const ULONGLONG spent = GetTickCount64() - start;
        if (spent < 1000)
            Sleep(static_cast<DWORD>(1000 - spent));
    }
}

HWND sleeping_window() {
    WNDCLASSW type{};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"answers_probe_sleeper";
    RegisterClassW(&type);
    return CreateWindowW(type.lpszClassName, L"sleeping probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                         nullptr, nullptr, type.hInstance, nullptr);
}

std::wstring wide(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), length);
    result.resize(static_cast<size_t>(length - 1));
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: answers_probe TITLE SECONDS | --sleeping SECONDS | --close TITLE\n",
                   stderr);
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "--sleeping") {
        const int seconds = std::atoi(argv[2]);
        const HWND window = sleeping_window();
        ShowWindow(window, SW_SHOW);
        // Its messages handled once, then never again while it is asked.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        std::thread asking(ask_each_second, window, seconds);
        Sleep(static_cast<DWORD>(seconds + 1) * 1000);
        asking.join();
        return 0;
    }
    const HWND window = FindWindowW(nullptr, wide(mode == "--close" ? argv[2] : argv[1]).c_str());
    if (!window) {
        std::fputs("no such window\n", stderr);
        return 2;
    }
    if (mode == "--close")
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    ask_each_second(window, std::atoi(argv[2]));
    return 0;
}

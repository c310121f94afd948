// Carries the path conversion into Wine for test_ansi_path_win32.py. It
// plays both sides: the program, which hands avrdude a path the way QProcess
// does (CreateProcessW, a UTF-16 command line), and avrdude, which takes it
// from its narrow argv and opens it with fopen. Modes, with TAG a plain word
// that marks the lines of one case; the hand modes may follow one another:
//   acp                       prints this process's ANSI code page
//   hand TAG PATH             converts PATH as the program does, then runs
//                             the probe again as "open TAG CONVERTED"
//   hand-unconverted TAG PATH the same without the conversion
//   hand-no-short TAG PATH    the conversion on a drive that keeps no short
//                             names
//   open TAG PATH             avrdude's side: prints the file's first line
// The hand modes print "TAG: handed CONVERTED" (UTF-8) or "TAG: refused
// MESSAGE"; the open mode "TAG: opened LINE" or "TAG: not opened".
#include "device/ansi_path_win32.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>
#include <windows.h>

namespace {

std::string utf8(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        length, nullptr, nullptr);
    return result;
}

// This process's arguments as Windows holds them, in UTF-16.
std::vector<std::wstring> wide_arguments() {
    int count = 0;
    wchar_t** items = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> result(items, items + count);
    LocalFree(items);
    return result;
}

// Quoted for the command line; the paths here hold no quotes or trailing
// backslashes.
std::wstring quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

// Runs this probe as "open TAG PATH", sharing its standard output.
void run_open(const std::wstring& tag, const std::wstring& path) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = quoted(self) + L" open " + tag + L" " + quoted(path);
    std::fflush(stdout);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    SetHandleInformation(out, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &child)) {
        std::printf("%s: not started\n", utf8(tag).c_str());
        return;
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
}

// As the program hands no-short-names drives' paths back: unchanged.
std::wstring without_short_names(const std::wstring& path) {
    return path;
}

void hand(const std::string& mode, const std::wstring& tag, const std::wstring& path) {
    std::wstring handed = path;
    try {
        if (mode == "hand")
            handed = ansi_openable_path(path);
        else if (mode == "hand-no-short")
            handed = ansi_openable_path(path, without_short_names);
    } catch (const std::runtime_error& e) {
        std::printf("%s: refused %s\n", utf8(tag).c_str(), e.what());
        return;
    }
    std::printf("%s: handed %s\n", utf8(tag).c_str(), utf8(handed).c_str());
    run_open(tag, handed);
}

// What avrdude does with the file named in its -U argument.
int open_as_avrdude(const char* tag, const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::printf("%s: not opened\n", tag);
        return 1;
    }
    char line[256] = {};
    if (std::fgets(line, sizeof line, file) == nullptr)
        line[0] = '\0';
    std::fclose(file);
    line[std::strcspn(line, "\r\n")] = '\0';
    std::printf("%s: opened %s\n", tag, line);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "acp" && argc == 2) {
        std::printf("acp %u\n", GetACP());
        return 0;
    }
    if (mode == "open" && argc == 4)
        return open_as_avrdude(argv[2], argv[3]);
    const std::vector<std::wstring> args = wide_arguments();
    if (args.size() < 4 || args.size() % 3 != 1) {
        std::printf("usage: acp | open TAG PATH | {hand[-unconverted|-no-short] TAG PATH}...\n");
        return 2;
    }
    for (size_t i = 1; i + 2 < args.size(); i += 3) {
        const std::string hand_mode = utf8(args[i]);
        if (hand_mode != "hand" && hand_mode != "hand-unconverted" &&
            hand_mode != "hand-no-short") {
            std::printf("unknown mode %s\n", hand_mode.c_str());
            return 2;
        }
        hand(hand_mode, args[i + 1], args[i + 2]);
    }
    return 0;
}

// What the benchmark drivers share: the clock that the scripts read too, and
// the process's own figures from /proc.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// Nanoseconds on the monotonic clock, the one Python's time.monotonic_ns()
// reads, so that a script can subtract the moment it started a driver.
inline std::int64_t monotonic_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 when missing.
inline long status_kib(const std::string& field) {
    std::ifstream in("/proc/self/status");
    const std::string key = field + ":";
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key))
            return std::stol(line.substr(key.size()));
    return -1;
}

// The process's open file descriptors, less the one that lists them.
inline int open_fds() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count - 1;
}

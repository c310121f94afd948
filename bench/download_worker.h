// The firmware download on a worker thread, as the update runs it, for the
// drivers that time it under the real event loop.
#pragma once

#include "transfer/download.h"
#include "window/window_link.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

// Starts the download of `build`, reporting to the window as the
// update does; when it ends, `at_end` runs on
// the worker and the event loop is told to quit. `failed` is set when the
// download failed (its message goes to standard error). Join the thread
// after the event loop has returned.
inline std::thread start_download(
    WindowLink& link, const FirmwareBuild& build, const ResourcePaths& paths, std::string ca_bundle,
    std::atomic<bool>& failed, std::function<void()> at_end = [] {}) {
    return std::thread([&link, &build, &paths, &failed, ca_bundle = std::move(ca_bundle),
                        at_end = std::move(at_end)] {
        try {
            download_firmware(build, paths.HEX_FILE, link.progress(), {.ca_bundle = ca_bundle});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            failed = true;
        }
        at_end();
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
}

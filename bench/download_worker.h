// The firmware download on a worker thread, as the update runs it, for the
// drivers that time it under the real event loop.
#pragma once

#include "transfer/download.h"
#include "update/window_progress.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

// Starts the download of the build "bench", reporting to the window as the
// update does; when it ends, `at_end` runs on
// the worker and the event loop is told to quit. `failed` is set when the
// download failed (its message goes to standard error). Join the thread
// after the event loop has returned.
inline std::thread start_download(
    WorkerLink& link, const std::vector<FirmwareBuild>& catalogue, const ResourcePaths& paths,
    std::string ca_bundle, std::atomic<bool>& failed, std::function<void()> at_end = [] {}) {
    return std::thread([&link, &catalogue, &paths, &failed, ca_bundle = std::move(ca_bundle),
                        at_end = std::move(at_end)] {
        try {
            download_firmware(chosen_entry(catalogue, chosen_firmware(link)), paths.HEX_FILE,
                              window_progress(link), {.ca_bundle = ca_bundle});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            failed = true;
        }
        at_end();
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
}

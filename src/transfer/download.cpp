#include "download.h"

#include "http_client.h"
#include "http_status.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {

std::runtime_error failure(const QString& message) {
    return std::runtime_error(message.toStdString());
}

std::string download_url(const FirmwareBuild& build) {
    if (!build.url.is_text())
        throw failure(
            QCoreApplication::translate("Download", "Firmware \"%1\" has no download address")
                .arg(build.name));
    const QString& text = build.url.text;
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty())
        throw failure(QCoreApplication::translate(
                          "Download", "The download address of \"%1\" is not a valid URL: %2")
                          .arg(build.name, text));
    return text.toStdString();
}

// The digest to check the file against; empty when there is none.
QString expected_digest(const FirmwareBuild& build) {
    if (build.sha256.given == EntryText::Given::NotText)
        throw failure(
            QCoreApplication::translate("Download", "The SHA-256 digest of \"%1\" is not text")
                .arg(build.name));
    return build.sha256.text;
}

// Over plain http the file may be changed on its way; only a digest, which
// came with the catalogue over verified https, shows that it was not.
void check_channel(const std::string& url, const QString& digest, const QString& name) {
    if (digest.isEmpty() && QUrl(QString::fromStdString(url)).scheme() == QLatin1String("http"))
        throw failure(QCoreApplication::translate(
                          "Download", "The download address of \"%1\" is plain http, which "
                                      "does not protect the file on its way, and the catalogue "
                                      "gives no SHA-256 digest to check it against: it is not "
                                      "downloaded")
                          .arg(name));
}

// http_get, saying why a redirect from https down to http is not followed.
void get_firmware(const HttpRequest& request, const QString& name,
                  const HttpHeadersHandler& on_headers, const HttpPieceHandler& on_piece) {
    try {
        http_get(request, on_headers, on_piece);
    } catch (const RedirectRefused& e) {
        const QString target = QString::fromStdString(e.target);
        if (QUrl(target).scheme() != QLatin1String("http"))
            throw;
        throw failure(QCoreApplication::translate(
                          "Download", "The download of \"%1\" is redirected from https to plain "
                                      "http (%2), which does not protect the file on its way, "
                                      "and the catalogue gives no SHA-256 digest to check it "
                                      "against: it is not downloaded")
                          .arg(name, target));
    }
}

// The firmware file as it fills: pieces of PIECE_SIZE bytes, each counted
// and shown. Pieces are cut here, not by the network, so progress shows the
// same steps however the data arrives.
class FirmwareWriter {
  public:
    FirmwareWriter(const Progress& progress, const QString& path)
        : progress_(progress), file_(path) {}

    void start(qint64 total) {
        total_ = total;
        progress_.percent(0, {});
        // The user's cache directory, where an installed program keeps the
        // file, may not exist yet.
        QDir().mkpath(QFileInfo(file_.fileName()).absolutePath());
        // Unbuffered: each piece reaches the system as it is written, and a
        // full disk is told with the system's own reason.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw failure(
                QCoreApplication::translate("Download", "Could not create the firmware file %1: %2")
                    .arg(file_.fileName(), file_.errorString()));
        piece_.reserve(PIECE_SIZE);
    }

    void add(std::string_view data) {
        while (!data.empty()) {
            const size_t room = PIECE_SIZE - piece_.size();
            const size_t take = std::min(room, data.size());
            piece_.append(data.substr(0, take));
            data.remove_prefix(take);
            if (piece_.size() == static_cast<size_t>(PIECE_SIZE))
                write_piece();
        }
    }

    void finish() {
        if (!piece_.empty())
            write_piece();
        if (!file_.flush())
            throw write_failure();
        file_.close();
    }

  private:
    // What the system said and how much the firmware needs; the partial file
    // goes, as it would only take the space that the user is to free.
    [[nodiscard]] std::runtime_error write_failure() {
        const QString reason = file_.errorString();
        const QLocale locale;
        const QString message =
            total_ > 0
                ? QCoreApplication::translate(
                      "Download", "Could not write the firmware file %1: %2. The firmware "
                                  "needs %3 of free space there.")
                      .arg(file_.fileName(), reason, locale.formattedDataSize(total_))
                : QCoreApplication::translate(
                      "Download", "Could not write the firmware file %1: %2, after %3 of the "
                                  "firmware. The server did not give its size.")
                      .arg(file_.fileName(), reason, locale.formattedDataSize(downloaded_));
        file_.remove();
        return failure(message);
    }

    void write_piece() {
        // A short write is tried again: the next one fails with the reason.
        for (std::string_view left = piece_; !left.empty();) {
            const qint64 written = file_.write(left.data(), static_cast<qint64>(left.size()));
            if (written <= 0)
                throw write_failure();
            downloaded_ += written;
            left.remove_prefix(static_cast<size_t>(written));
        }
        piece_.clear();
        if (total_ > 0)
            show_percent(download_percent(downloaded_, total_));
    }

    // The screen changes only with the percentage: one trip to the UI
    // thread a step, not one a piece.
    void show_percent(int percent) {
        if (percent == shown_)
            return;
        shown_ = percent;
        progress_.percent(percent,
                          QCoreApplication::translate("Download", "Downloading %L1%").arg(percent));
    }

    const Progress& progress_;
    QFile file_;
    std::string piece_;
    qint64 total_ = 0;
    qint64 downloaded_ = 0;
    int shown_ = -1;
};

} // namespace

qint64 parse_content_length(const std::optional<std::string>& value) {
    if (!value)
        return 0;
    qint64 length = 0;
    const char* begin = value->data();
    const char* end = begin + value->size();
    const auto [stop, error] = std::from_chars(begin, end, length);
    if (value->empty() || error != std::errc() || stop != end || length < 0)
        throw failure(QCoreApplication::translate(
                          "Download", "The server sent an invalid content-length: \"%1\"")
                          .arg(QString::fromStdString(*value)));
    return length;
}

int download_percent(qint64 downloaded, qint64 total) {
    if (total <= 0)
        return 0;
    return static_cast<int>(std::min<qint64>(downloaded, total) * 100 / total);
}

bool verify_firmware(const QString& path, const QString& expected_hash) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(
            QCoreApplication::translate("Download", "Could not read the firmware file %1: %2")
                .arg(path, file.errorString()));
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (;;) {
        const QByteArray block = file.read(PIECE_SIZE);
        if (block.isEmpty())
            break;
        digest.addData(block);
    }
    if (file.error() != QFileDevice::NoError)
        throw failure(
            QCoreApplication::translate("Download", "Could not read the firmware file %1: %2")
                .arg(path, file.errorString()));
    return QString::fromLatin1(digest.result().toHex()) == expected_hash.toLower();
}

const FirmwareBuild& chosen_entry(const std::vector<FirmwareBuild>& builds, const QString& name) {
    if (name.isEmpty())
        throw failure(QCoreApplication::translate("Download", "No firmware is selected"));
    const auto build = std::ranges::find(builds, name, &FirmwareBuild::name);
    if (build == builds.end())
        throw failure(
            QCoreApplication::translate("Download", "Firmware \"%1\" is not in the catalogue")
                .arg(name));
    return *build;
}

namespace {

void check_digest(const QString& hex_file, const QString& digest, const Progress& progress) {
    if (digest.isEmpty())
        return;
    progress.log(QCoreApplication::translate("Download", "Verifying firmware..."));
    if (!verify_firmware(hex_file, digest))
        throw failure(QCoreApplication::translate("Download", "Firmware verification failed"));
}

} // namespace

void download_firmware(const FirmwareBuild& build, const QString& hex_file,
                       const Progress& progress, const DownloadOptions& options) {
    const QString digest = expected_digest(build);
    const HttpRequest request{.url = download_url(build),
                              .protocols = digest.isEmpty() ? "https" : "http,https",
                              .ca_bundle = options.ca_bundle,
                              .connect_timeout = options.connect_timeout,
                              .stall_timeout = options.stall_timeout};
    check_channel(request.url, digest, build.name);

    progress.log(QCoreApplication::translate("Download", "Downloading firmware..."));
    if (hex_file.isEmpty())
        throw failure(QCoreApplication::translate(
            "Download", "There is no folder for the firmware file: the program's "
                        "own folder may not be written to, and the system names no "
                        "cache folder for this user."));
    FirmwareWriter writer(progress, hex_file);
    long status = 0;
    get_firmware(
        request, build.name,
        [&](const HttpHeaders& headers) {
            status = headers.status;
            writer.start(parse_content_length(headers.find("content-length")));
        },
        [&](std::string_view piece) { writer.add(piece); });
    writer.finish();
    // The body stays stored; an error page is no firmware, whatever its digest.
    if (!http_success(status))
        throw failure(QCoreApplication::translate("Download", "The server answered %1")
                          .arg(QString::fromStdString(http_status_text(status))));
    check_digest(hex_file, digest, progress);
}

void verify_downloaded(const FirmwareBuild& build, const QString& hex_file,
                       const Progress& progress) {
    check_digest(hex_file, expected_digest(build), progress);
}

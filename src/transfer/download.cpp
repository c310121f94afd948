#include "download.h"

#include "http_client.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

std::runtime_error failure(const QString& message) {
    return std::runtime_error(message.toStdString());
}

std::string download_url(const Json& entry, const QString& name) {
    const auto url = entry.find("url");
    if (url == entry.end() || !url->is_string())
        throw failure(QStringLiteral("Firmware \"%1\" has no download address").arg(name));
    std::string text = url->get<std::string>();
    const QUrl parsed(QString::fromStdString(text), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty())
        throw failure(QStringLiteral("The download address of \"%1\" is not a valid URL: %2")
                          .arg(name, QString::fromStdString(text)));
    return text;
}

// The digest to check the file against; empty when there is none.
QString expected_digest(const Json& entry, const QString& name) {
    const auto digest = entry.find("sha256");
    if (digest == entry.end())
        return {};
    if (!digest->is_string())
        throw failure(QStringLiteral("The SHA-256 digest of \"%1\" is not text").arg(name));
    return QString::fromStdString(digest->get<std::string>());
}

// Over plain http the file may be changed on its way; only a digest, which
// came with the catalogue over verified https, shows that it was not.
void check_channel(const std::string& url, const QString& digest, const QString& name) {
    if (digest.isEmpty() && QUrl(QString::fromStdString(url)).scheme() == QLatin1String("http"))
        throw failure(QStringLiteral("The download address of \"%1\" is plain http, which "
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
        throw failure(QStringLiteral("The download of \"%1\" is redirected from https to plain "
                                     "http (%2), which does not protect the file on its way, and "
                                     "the catalogue gives no SHA-256 digest to check it against: "
                                     "it is not downloaded")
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
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw failure(QStringLiteral("Could not create the firmware file %1: %2")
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
    [[nodiscard]] std::runtime_error write_failure() const {
        return failure(QStringLiteral("Could not write the firmware file %1: %2")
                           .arg(file_.fileName(), file_.errorString()));
    }

    void write_piece() {
        if (file_.write(piece_.data(), static_cast<qint64>(piece_.size())) !=
            static_cast<qint64>(piece_.size()))
            throw write_failure();
        downloaded_ += static_cast<qint64>(piece_.size());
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
        progress_.percent(percent, QStringLiteral("Downloading %1%").arg(percent));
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
        throw failure(QStringLiteral("The server sent an invalid content-length: \"%1\"")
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
        throw failure(QStringLiteral("Could not read the firmware file %1: %2")
                          .arg(path, file.errorString()));
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (;;) {
        const QByteArray block = file.read(PIECE_SIZE);
        if (block.isEmpty())
            break;
        digest.addData(block);
    }
    if (file.error() != QFileDevice::NoError)
        throw failure(QStringLiteral("Could not read the firmware file %1: %2")
                          .arg(path, file.errorString()));
    return QString::fromLatin1(digest.result().toHex()) == expected_hash.toLower();
}

const Json& chosen_entry(const Json& firmware_data, const QString& name) {
    if (name.isEmpty())
        throw failure(QStringLiteral("No firmware is selected"));
    const auto entry = firmware_data.find(name.toStdString());
    if (entry == firmware_data.end() || !entry->is_object())
        throw failure(QStringLiteral("Firmware \"%1\" is not in the catalogue").arg(name));
    return *entry;
}

namespace {

void check_digest(const QString& hex_file, const QString& digest, const Progress& progress) {
    if (digest.isEmpty())
        return;
    progress.log(QStringLiteral("Verifying firmware..."));
    if (!verify_firmware(hex_file, digest))
        throw failure(QStringLiteral("Firmware verification failed"));
}

} // namespace

void download_firmware(const QString& name, const Json& entry, const QString& hex_file,
                       const Progress& progress, const DownloadOptions& options) {
    const QString digest = expected_digest(entry, name);
    const HttpRequest request{.url = download_url(entry, name),
                              .protocols = digest.isEmpty() ? "https" : "http,https",
                              .ca_bundle = options.ca_bundle,
                              .connect_timeout = options.connect_timeout,
                              .stall_timeout = options.stall_timeout};
    check_channel(request.url, digest, name);

    progress.log(QStringLiteral("Downloading firmware..."));
    if (hex_file.isEmpty())
        throw failure(QStringLiteral("There is no folder for the firmware file: the program's "
                                     "own folder may not be written to, and the system names no "
                                     "cache folder for this user."));
    FirmwareWriter writer(progress, hex_file);
    long status = 0;
    get_firmware(
        request, name,
        [&](const HttpHeaders& headers) {
            status = headers.status;
            writer.start(parse_content_length(headers.find("content-length")));
        },
        [&](std::string_view piece) { writer.add(piece); });
    writer.finish();
    // The body stays stored; an error page is no firmware, whatever its digest.
    if (!http_success(status))
        throw failure(QStringLiteral("The server answered %1")
                          .arg(QString::fromStdString(http_status_text(status))));
    check_digest(hex_file, digest, progress);
}

void verify_downloaded(const QString& name, const Json& entry, const QString& hex_file,
                       const Progress& progress) {
    check_digest(hex_file, expected_digest(entry, name), progress);
}

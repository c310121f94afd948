// The window icon: the logo centred on a square, transparent canvas, or no
// icon when the logo cannot be read.
#include "updater/window_icon.h"
#include "window/window.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TestWindowIcon : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // An opaque red picture of this size, saved as PNG: with an alpha
    // channel; from a format without one, as plain RGB; or with a palette
    // whose first colour is an opaque blue, which the red does not use.
    [[nodiscard]] QString red_png(const QString& name, QSize size,
                                  QImage::Format format = QImage::Format_ARGB32) const {
        QImage image(size, format);
        if (format == QImage::Format_Indexed8) {
            image.setColorTable({qRgb(0, 0, 255), qRgb(255, 0, 0), qRgba(0, 0, 0, 0)});
            image.fill(1);
        } else {
            image.fill(Qt::red);
        }
        QString path = dir_.filePath(name);
        image.save(path, "PNG");
        return path;
    }

  private slots:
    void the_logo_centred_on_a_square_data() {
        QTest::addColumn<QSize>("logo");
        QTest::addColumn<QPoint>("clear"); // a pixel outside the logo
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("wide") << QSize(240, 160) << QPoint(120, 10) << QImage::Format_ARGB32;
        QTest::newRow("tall") << QSize(10, 30) << QPoint(2, 15) << QImage::Format_ARGB32;
        QTest::newRow("square") << QSize(48, 48) << QPoint(-1, -1) << QImage::Format_ARGB32;
        QTest::newRow("wide, no alpha")
            << QSize(240, 160) << QPoint(120, 10) << QImage::Format_RGB32;
    }
    void the_logo_centred_on_a_square() {
        QFETCH(QSize, logo);
        QFETCH(QPoint, clear);
        QFETCH(QImage::Format, format);
        const QImage read = read_logo(red_png("logo.png", logo, format));
        QCOMPARE(read.hasAlphaChannel(), format != QImage::Format_RGB32);
        const QIcon icon = window_icon(read);

        QCOMPARE(icon.availableSizes().size(), 1);
        const int side = std::max(logo.width(), logo.height());
        QCOMPARE(icon.availableSizes().front(), QSize(side, side));
        const QImage image = icon.pixmap(side, side).toImage();
        QCOMPARE(image.pixelColor(side / 2, side / 2), QColor(Qt::red));
        if (clear.x() >= 0)
            QCOMPARE(image.pixelColor(clear).alpha(), 0);
    }

    void the_real_logo() {
        const QString logo = qEnvironmentVariable("UPDATER_SOURCE_DIR") + "/resources/logo.png";
        const QIcon icon = window_icon(read_logo(logo));
        QVERIFY(!icon.isNull());
        const QSize size = icon.availableSizes().value(0);
        QCOMPARE(size.width(), size.height());
    }

    void no_icon_without_a_logo_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not an image") << QByteArray("not a picture\n");
        QTest::newRow("a cut PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    void no_icon_without_a_logo() {
        QFETCH(QByteArray, content);
        const QString path = dir_.filePath("broken.png");
        QFile::remove(path);
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QVERIFY(window_icon(read_logo(path)).isNull());
    }
};

QTEST_MAIN(TestWindowIcon)
#include "test_window_icon.moc"

#include "window.h"

#include "accessibility.h"
#include "device_pixels.h"
#include "logo.h"
#include "status_line.h"
#include "theme.h"
#include "title_bar.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace {

const QColor WHITE(theme::TEXT);
const QColor CONTENT_BG(theme::CONTENT_BG);

constexpr int OUTLINE = 1; // pixels of white around the content
constexpr int BAR_LENGTH = 420;
constexpr int BAR_THICKNESS = 14;
constexpr int STATUS_WRAP = 460;
constexpr int BUTTON_CHARS = 26;
constexpr int BUTTON_LINES = 2;

QLabel* make_label(const QString& text, const QFont& font, const QColor& background,
                   QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    fill(label, background);
    return label;
}

// The white outline, drawn over the content's edge in whole device pixels,
// the same on every side: at scales such as 1.5 the content's own edges land
// one pixel apart from side to side. It lies over the whole window, takes no
// input, and is masked to a band along the edge so that it takes part only
// in what is repainted there.
class Outline : public QWidget {
  public:
    explicit Outline(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("outline"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
        // Two logical pixels hold the widest band: 2 device pixels at 1.5.
        const QRect all = rect();
        setMask(QRegion(all).subtracted(QRegion(all.adjusted(2, 2, -2, -2))));
        raise();
    }

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        fill_frame(painter, rect(), OUTLINE, WHITE);
    }
};

QProgressBar* build_progress(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("progress"));
    bar->setAccessibleName(QCoreApplication::translate("UpdaterWindow", "Update progress"));
    // Drawn in the updater's colours on every platform, not the native look.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    fusion->setParent(bar);
    bar->setStyle(fusion);
    bar->setStyleSheet(
        style(QStringLiteral("QProgressBar { background-color: @tile; border: none; }"
                             "QProgressBar::chunk { background-color: @accent; }")));
    bar->setFixedSize(BAR_LENGTH, BAR_THICKNESS);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QLabel* build_status_line(QWidget* parent) {
    // The text is set once the line is whole: a text given to QLabel's
    // constructor tells assistive tools of it while the line is still a plain
    // label, and Qt keeps the plain label's interface.
    auto* label = new StatusLine(parent);
    label->setText(QCoreApplication::translate("UpdaterWindow", "Select firmware option"));
    label->setObjectName(QStringLiteral("status_line"));
    label->setTextFormat(Qt::PlainText); // port names and messages are not markup
    fill(label, CONTENT_BG);
    label->setAlignment(Qt::AlignCenter);
    // A wrapping label picks a narrow width of its own; fix the wrap width.
    label->setFixedWidth(STATUS_WRAP);
    return label;
}

QPushButton* build_update_button(Window& w, QWidget* parent) {
    auto* button =
        new QPushButton(QCoreApplication::translate("UpdaterWindow", "Update Firmware"), parent);
    button->setObjectName(QStringLiteral("update_btn"));
    button->setFont(ui_font(12, true));
    button->setFlat(true);
    // Reached by Tab; a click leaves the focus where it was, on the chosen
    // tile, which is where it rests while the update runs.
    button->setFocusPolicy(Qt::TabFocus);
    press_on_return(button);
    // A flat button draws black text unless told otherwise. The focus shows
    // as a white ring at the edge, plain on the accent blue and the column.
    button->setStyleSheet(style(QStringLiteral(
        "QPushButton { color: @text; background-color: @accent; border: none; outline: none; }"
        "QPushButton:focus { border: 2px solid @text; }"
        "QPushButton:disabled { color: @disabled; }")));
    const QFontMetrics metrics(button->font());
    button->setFixedSize(BUTTON_CHARS * metrics.horizontalAdvance(QLatin1Char('0')) + 12,
                         BUTTON_LINES * metrics.lineSpacing() + 8);
    button->setEnabled(false);
    QObject::connect(button, &QPushButton::clicked, button, [&w] {
        if (w.on_update)
            w.on_update();
    });
    return button;
}

// Asks for the full height of its tiles, so it is as tall as they are until
// the column runs out of room and only then scrolls.
class TileScrollArea : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    [[nodiscard]] QSize sizeHint() const override {
        const QWidget* tiles = widget();
        if (!tiles)
            return {};
        // Wrapped descriptions make the tiles' height depend on their width.
        const int height = tiles->hasHeightForWidth() ? tiles->heightForWidth(viewport()->width())
                                                      : tiles->sizeHint().height();
        return {0, height};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, 0}; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        if (event->size().width() != event->oldSize().width())
            updateGeometry(); // the height asked for depends on the width
    }
};

QScrollArea* build_tile_area(Window& w, QWidget* parent) {
    auto* scroll = new TileScrollArea(parent);
    scroll->setObjectName(QStringLiteral("tile_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tiles take the keyboard focus; the area itself would be a Tab stop
    // that shows nothing.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Shown only when the tiles overflow the column, in the window's dark
    // colours rather than the platform's.
    scroll->verticalScrollBar()->setStyleSheet(style(QStringLiteral(
        "QScrollBar:vertical { background: @content; width: 10px; margin: 0; border: none; }"
        "QScrollBar::handle:vertical { background: @description; min-height: 24px;"
        " border: 3px solid @content; border-radius: 5px; }"
        "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed"
        " { background: @accent; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")));
    fill(scroll->viewport(), CONTENT_BG);

    w.firmware_frame = new QWidget;
    w.firmware_frame->setObjectName(QStringLiteral("firmware_frame"));
    fill(w.firmware_frame, CONTENT_BG);
    w.tile_column = new QVBoxLayout(w.firmware_frame);
    w.tile_column->setContentsMargins(0, 0, 0, 0);
    w.tile_column->setSpacing(0);
    w.tile_column->addStretch(1);
    scroll->setWidget(w.firmware_frame);
    return scroll;
}

void build_main_column(Window& w, const QImage& logo) {
    auto* column = new QVBoxLayout(w.main_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto place = [column](QWidget* element, int above, int below,
                                Qt::Alignment align = Qt::AlignHCenter) {
        column->addSpacing(above);
        column->addWidget(element, 0, align);
        column->addSpacing(below);
    };

    w.logo = build_logo(logo, w.main_frame);
    if (w.logo)
        place(w.logo, 20, 10);
    place(make_label(QCoreApplication::translate("UpdaterWindow", "Firmware Updater"),
                     ui_font(16, true), CONTENT_BG, w.main_frame),
          0, 0);
    place(make_label(QCoreApplication::translate("UpdaterWindow", "Select Firmware"),
                     ui_font(11, true), CONTENT_BG, w.main_frame),
          20, 10);
    w.tile_scroll = build_tile_area(w, w.main_frame);
    place(w.tile_scroll, 0, 0, {});
    w.progress = build_progress(w.main_frame);
    place(w.progress, 30, 30);
    w.status_line = build_status_line(w.main_frame);
    place(w.status_line, 10, 10);
    w.update_btn = build_update_button(w, w.main_frame);
    place(w.update_btn, 30, 30);
    column->addStretch(1);
}

} // namespace

std::unique_ptr<Window> build_window(const QString& logo_path, QSize screen) {
    return build_window(read_logo(logo_path), whole_screen(screen));
}

std::unique_ptr<Window> build_window(const QString& logo_path, const ScreenArea& screen) {
    return build_window(read_logo(logo_path), screen);
}

std::unique_ptr<Window> build_window(const QImage& logo, const ScreenArea& screen) {
    install_accessibility();
    auto w = std::make_unique<Window>();
    w->root = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QWidget* root = w->root.get();
    root->setObjectName(QStringLiteral("root"));
    root->setWindowTitle(QCoreApplication::translate("UpdaterWindow", "Korvane Firmware Updater"));
    const QRect place = window_geometry(screen);
    root->setFixedSize(place.size());
    root->move(place.topLeft());
    fill(root, WHITE);

    auto* container = new QWidget(root);
    container->setObjectName(QStringLiteral("container"));
    fill(container, CONTENT_BG);
    auto* inset = new QVBoxLayout(root); // the outline shows around it
    inset->setContentsMargins(OUTLINE, OUTLINE, OUTLINE, OUTLINE);
    inset->addWidget(container);

    w->title_bar = build_title_bar(root, container);
    w->close_btn = w->title_bar->findChild<QPushButton*>(QStringLiteral("close_btn"));
    w->main_frame = new QWidget(container);
    w->main_frame->setObjectName(QStringLiteral("main_frame"));
    fill(w->main_frame, CONTENT_BG);
    build_main_column(*w, logo);

    auto* footer = make_label(
        QCoreApplication::translate("UpdaterWindow", "Do not disconnect device during update"),
        ui_font(10), CONTENT_BG, container);
    footer->setObjectName(QStringLiteral("footer"));

    auto* stack = new QVBoxLayout(container);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(w->title_bar);
    stack->addWidget(w->main_frame, 1);
    stack->addSpacing(12);
    stack->addWidget(footer, 0, Qt::AlignHCenter);
    stack->addSpacing(12);

    // The tiles, made later, go in before the update button (create_firmware_tile).
    QWidget::setTabOrder(w->update_btn, w->close_btn);
    new Outline(root); // over everything made before it
    return w;
}

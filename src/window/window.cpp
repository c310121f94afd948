#include "window.h"

#include "device_pixels.h"
#include "lanczos.h"
#include "theme.h"
#include "wrapped_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

const QColor WHITE(theme::TEXT);
const QColor CONTENT_BG(theme::CONTENT_BG);
const QColor TITLE_BG(theme::TITLE_BG);

constexpr int OUTLINE = 1; // pixels of white around the content
constexpr int TITLE_BAR_H = 36;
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

// A button outside a dialog takes only Space; as an auto-default one it
// takes Return and Enter too.
void press_on_return(QPushButton* button) {
    button->setAutoDefault(true);
}

// The status line as assistive tools see it: a status bar named by the text
// it shows, so that a new text is announced as its new name.
class StatusLine : public WrappedLabel {
  public:
    explicit StatusLine(QWidget* parent) : WrappedLabel(QString(), parent) {}
};

class StatusLineAccessible : public QAccessibleWidget {
  public:
    explicit StatusLineAccessible(StatusLine* line)
        : QAccessibleWidget(line, QAccessible::StatusBar) {}
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* window_accessible(const QString& /*class_name*/, QObject* object) {
    if (auto* line = dynamic_cast<StatusLine*>(object))
        return new StatusLineAccessible(line);
    // Borderless, but still a window to assistive tools, named by its title:
    // screen readers announce it when it is activated.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && widget->objectName() == QLatin1String("root"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

// Dragging the title bar moves the frameless window. The system moves it
// where it can: on Wayland no client may place its own window. Where it
// declines (an X server without a window manager), the bar moves it. Only
// presses on the bar's own surface start a drag, not those that its title
// text or close button pass up to it.
class TitleBar : public QWidget {
  public:
    explicit TitleBar(QWidget* window, QWidget* parent) : QWidget(parent), window_(window) {}

  protected:
    // Where the press fell, for the drag; the system's move when it has one.
    void mousePressEvent(QMouseEvent* event) override {
        dragging_ = false;
        if (event->button() != Qt::LeftButton || childAt(event->position().toPoint()))
            return;
        offset_ = event->position().toPoint();
        QWindow* handle = window_->windowHandle();
        dragging_ = !handle || !handle->startSystemMove();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The window follows the pointer, the pressed point staying under it.
        if (dragging_ && (event->buttons() & Qt::LeftButton))
            window_->move(event->globalPosition().toPoint() - offset_);
    }
    void mouseReleaseEvent(QMouseEvent* /*event*/) override { dragging_ = false; }

  private:
    QWidget* window_;
    QPoint offset_;
    bool dragging_ = false;
};

QWidget* build_title_bar(QWidget* root, QWidget* parent) {
    auto* bar = new TitleBar(root, parent);
    bar->setObjectName(QStringLiteral("title_bar"));
    bar->setFixedHeight(TITLE_BAR_H);
    fill(bar, TITLE_BG);

    auto* title =
        make_label(QCoreApplication::translate("UpdaterWindow", "Korvane Firmware Updater"),
                   ui_font(10, true), TITLE_BG, bar);
    title->setObjectName(QStringLiteral("title_text"));

    auto* close = new QPushButton(QStringLiteral("✕"), bar);
    close->setObjectName(QStringLiteral("close_btn"));
    close->setAccessibleName(QCoreApplication::translate("UpdaterWindow", "Close"));
    close->setFlat(true);
    close->setCursor(Qt::ArrowCursor);
    press_on_return(close);
    // The focus shows as a white ring at the edge, plain on the dark bar; the
    // border is its room, in the background's colour until then.
    close->setStyleSheet(style(QStringLiteral(
        "QPushButton { color: @text; background-color: @title; border: 2px solid @title;"
        " padding: 2px 4px; outline: none; }"
        "QPushButton:hover, QPushButton:pressed"
        " { background-color: @close; border-color: @close; }"
        "QPushButton:focus { border-color: @text; }")));
    QObject::connect(close, &QPushButton::clicked, root, [root] {
        root->close();
        QCoreApplication::quit();
    });

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(10);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addStretch(1);
    row->addSpacing(6);
    row->addWidget(close, 0, Qt::AlignVCenter);
    row->addSpacing(6);
    return bar;
}

// The logo at the top of the column, or null when there is none.
QLabel* build_logo(const QImage& image, QWidget* parent) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return nullptr;
    const QSize size = fit_within(image.size(), LOGO_MAX_SIZE);
    if (size.isEmpty())
        return nullptr;
    // Resampled once, straight to the screen's pixels, and drawn 1:1 there;
    // the toolkit would otherwise stretch a 1:1 image itself, and blur it.
    const QScreen* screen = parent->screen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QPixmap pixmap = QPixmap::fromImage(lanczos_resize(image, logo_device_size(size, ratio)));
    pixmap.setDevicePixelRatio(ratio);
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("logo"));
    label->setPixmap(pixmap);
    label->setFixedSize(size);
    fill(label, CONTENT_BG);
    return label;
}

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

QImage read_logo(const QString& logo_path) {
    if (!QFileInfo::exists(logo_path))
        return {}; // the reader would warn on the console
    // Read as the PNG it is named: asked to guess, Qt would first load every
    // image format plugin installed, and ask each one, at start-up.
    QImageReader reader(logo_path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QFont ui_font(int points, bool bold) {
    QFont font(QStringLiteral("Segoe UI"), points);
    font.setBold(bold);
    return font;
}

ScreenArea screen_area(const QScreen& screen) {
    return {.geometry = screen.geometry(), .available = screen.availableGeometry()};
}

ScreenArea whole_screen(QSize size) {
    const QRect all({0, 0}, size);
    return {.geometry = all, .available = all};
}

QSize logo_device_size(QSize logical, qreal ratio) {
    return {qRound(logical.width() * ratio), qRound(logical.height() * ratio)};
}

QPoint centred_position(QSize screen) {
    // Halves taken as fractions, then truncated toward zero.
    const auto centre = [](int screen_len, int window_len) {
        return static_cast<int>(screen_len / 2.0 - window_len / 2.0);
    };
    return {centre(screen.width(), WINDOW_W), centre(screen.height(), WINDOW_H)};
}

QRect window_geometry(const ScreenArea& screen) {
    const QRect& free = screen.available;
    const QSize size(WINDOW_W, std::min(WINDOW_H, free.height()));
    // Into [first, last] of the free area, or at its start when it is too short.
    const auto inside = [](int start, int len, int first, int free_len) {
        return std::clamp(start, first, std::max(first, first + free_len - len));
    };
    const QPoint centred = screen.geometry.topLeft() + centred_position(screen.geometry.size());
    return {QPoint(inside(centred.x(), size.width(), free.left(), free.width()),
                   inside(centred.y(), size.height(), free.top(), free.height())),
            size};
}

std::unique_ptr<Window> build_window(const QString& logo_path, QSize screen) {
    return build_window(read_logo(logo_path), whole_screen(screen));
}

std::unique_ptr<Window> build_window(const QString& logo_path, const ScreenArea& screen) {
    return build_window(read_logo(logo_path), screen);
}

std::unique_ptr<Window> build_window(const QImage& logo, const ScreenArea& screen) {
    QAccessible::installFactory(window_accessible); // once: Qt keeps each factory once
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

#include "window.h"

#include "accessibility.h"
#include "device_pixels.h"
#include "logo.h"
#include "outcome_box.h"
#include "status_line.h"
#include "theme.h"
#include "tile_panel.h"
#include "tiles.h"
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
#include <algorithm>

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

QPushButton* new_update_button(QWidget* parent) {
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
    // Wider where a translation needs it, with a character's room each side.
    const int width = std::max(BUTTON_CHARS * metrics.horizontalAdvance(QLatin1Char('0')) + 12,
                               metrics.horizontalAdvance(button->text()) +
                                   2 * metrics.horizontalAdvance(QLatin1Char('0')));
    button->setFixedSize(width, BUTTON_LINES * metrics.lineSpacing() + 8);
    button->setEnabled(false);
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

QScrollArea* new_tile_scroll(QWidget* parent) {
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
    return scroll;
}

} // namespace

QScrollArea* UpdaterWindow::build_tile_area() {
    tile_scroll_ = new_tile_scroll(main_frame_);
    firmware_frame_ = new QWidget;
    firmware_frame_->setObjectName(QStringLiteral("firmware_frame"));
    fill(firmware_frame_, CONTENT_BG);
    tile_column_ = new QVBoxLayout(firmware_frame_);
    tile_column_->setContentsMargins(0, 0, 0, 0);
    tile_column_->setSpacing(0);
    tile_column_->addStretch(1);
    tile_scroll_->setWidget(firmware_frame_);
    return tile_scroll_;
}

QPushButton* UpdaterWindow::build_update_button() {
    update_btn_ = new_update_button(main_frame_);
    connect(update_btn_, &QPushButton::clicked, this, &UpdaterWindow::press_update);
    return update_btn_;
}

void UpdaterWindow::build_main_column(const QImage& logo) {
    auto* column = new QVBoxLayout(main_frame_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto place = [column](QWidget* element, int above, int below,
                                Qt::Alignment align = Qt::AlignHCenter) {
        column->addSpacing(above);
        column->addWidget(element, 0, align);
        column->addSpacing(below);
    };

    if (QLabel* image = build_logo(logo, main_frame_))
        place(image, 20, 10);
    place(make_label(QCoreApplication::translate("UpdaterWindow", "Firmware Updater"),
                     ui_font(16, true), CONTENT_BG, main_frame_),
          0, 0);
    place(make_label(QCoreApplication::translate("UpdaterWindow", "Select Firmware"),
                     ui_font(11, true), CONTENT_BG, main_frame_),
          20, 10);
    place(build_tile_area(), 0, 0, {});
    progress_ = build_progress(main_frame_);
    place(progress_, 30, 30);
    status_line_ = build_status_line(main_frame_);
    place(status_line_, 10, 10);
    place(build_update_button(), 30, 30);
    column->addStretch(1);
}

UpdaterWindow::UpdaterWindow(const QString& logo_path, const ScreenArea& screen)
    : UpdaterWindow(read_logo(logo_path), screen) {}

UpdaterWindow::UpdaterWindow(const QImage& logo, const ScreenArea& screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    install_accessibility();
    setObjectName(QStringLiteral("root"));
    setWindowTitle(QCoreApplication::translate("UpdaterWindow", "Korvane Firmware Updater"));
    const QRect place = window_geometry(screen);
    setFixedSize(place.size());
    move(place.topLeft());
    fill(this, WHITE);

    auto* container = new QWidget(this);
    container->setObjectName(QStringLiteral("container"));
    fill(container, CONTENT_BG);
    auto* inset = new QVBoxLayout(this); // the outline shows around it
    inset->setContentsMargins(OUTLINE, OUTLINE, OUTLINE, OUTLINE);
    inset->addWidget(container);

    QWidget* title_bar = build_title_bar(this, container);
    close_btn_ = title_bar->findChild<QPushButton*>(QStringLiteral("close_btn"));
    main_frame_ = new QWidget(container);
    main_frame_->setObjectName(QStringLiteral("main_frame"));
    fill(main_frame_, CONTENT_BG);
    build_main_column(logo);

    auto* footer = make_label(
        QCoreApplication::translate("UpdaterWindow", "Do not disconnect device during update"),
        ui_font(10), CONTENT_BG, container);
    footer->setObjectName(QStringLiteral("footer"));

    auto* stack = new QVBoxLayout(container);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(title_bar);
    stack->addWidget(main_frame_, 1);
    stack->addSpacing(12);
    stack->addWidget(footer, 0, Qt::AlignHCenter);
    stack->addSpacing(12);

    set_tab_order();
    new Outline(this); // over everything made before it
}

// The tiles in their order, then the update button, then the close button.
void UpdaterWindow::set_tab_order() {
    QWidget* previous = nullptr;
    for (TilePanel* tile : tiles(firmware_frame_)) {
        if (previous)
            QWidget::setTabOrder(previous, tile);
        previous = tile;
    }
    if (previous)
        QWidget::setTabOrder(previous, update_btn_);
    QWidget::setTabOrder(update_btn_, close_btn_);
}

void UpdaterWindow::show_builds(const std::vector<FirmwareBuild>& builds) {
    const TileBatch batch(firmware_frame_);
    for (const FirmwareBuild& build : builds) {
        TilePanel* tile = create_firmware_tile(tile_column_, build.name, build.description);
        tile->on_choose = [this, tile, build] { choose(tile, build); };
    }
    tile_scroll_->updateGeometry(); // it asks for the tiles' height
    set_tab_order();
}

// The build becomes the selection, and its tile alone is outlined.
void UpdaterWindow::choose(TilePanel* tile, const FirmwareBuild& build) {
    chosen_ = build;
    for (TilePanel* other : tiles(firmware_frame_))
        set_chosen(other, other == tile);
    enable_update();
    emit buildChosen(build.name);
}

std::optional<FirmwareBuild> UpdaterWindow::chosen_build() const {
    return chosen_;
}

void UpdaterWindow::enable_update() {
    if (update_running_)
        return; // the running update enables the button when it ends
    update_btn_->setEnabled(true);
    log(QCoreApplication::translate("UpdaterWindow", "Ready to update"));
}

void UpdaterWindow::press_update() {
    if (update_running_ || !chosen_)
        return;
    update_running_ = true;
    disable_update_btn();
    emit updateRequested();
}

void UpdaterWindow::end_update() {
    update_btn_->setEnabled(true);
    update_running_ = false;
    update_btn_->setFocus(Qt::OtherFocusReason);
    activateWindow();
}

void UpdaterWindow::show_outcome(QMessageBox::Icon icon, const QString& title, const QString& text,
                                 const QString& details) {
    show_box(this, icon, title, text, details);
}

bool UpdaterWindow::ask_recover(const QString& title, const QString& text, const QString& details) {
    return show_box(this, QMessageBox::Critical, title, text, details, true) == BoxChoice::Recover;
}

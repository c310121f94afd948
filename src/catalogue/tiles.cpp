#include "tiles.h"

#include "window/device_pixels.h"
#include "window/status.h"
#include "window/wrapped_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

namespace {

const QColor TILE_BG("#2b2b2b");
const QColor ACCENT("#005A9E");
const QColor TITLE_TEXT("white");
const QColor DESCRIPTION_TEXT("#cccccc");
const QColor FOCUS_HINT("#cccccc");

constexpr int PAD_X = 10;      // pixels between border and text, left and right
constexpr int PAD_Y = 8;       // pixels above the title and below the description
constexpr int TILE_GAP = 8;    // pixels above and below each tile
constexpr int FOCUS_INSET = 4; // pixels from the tile's edge: inside the padding

// A tile's panel: draws its own border, so the colour is exactly the one
// set, and turns presses and Space/Enter into choosing the tile. Presses on
// the title and description reach it because plain labels pass them on.
class TilePanel : public QFrame {
  public:
    using QFrame::QFrame;

    std::function<void()> on_choose;
    QColor border = TILE_BG;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        // In whole device pixels, so the border is as wide on every side.
        fill_frame(painter, rect(), TILE_BORDER, border);
        painter.fillRect(inside_frame(painter, rect(), TILE_BORDER), TILE_BG);
        // Only after keyboard use, as a dotted line inside the border, so
        // the border keeps its two colours.
        if (hasFocus() && keyboard_focus_) {
            painter.setPen(QPen(FOCUS_HINT, 1, Qt::DotLine));
            painter.drawRect(
                rect().adjusted(FOCUS_INSET, FOCUS_INSET, -FOCUS_INSET - 1, -FOCUS_INSET - 1));
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            on_choose();
        else
            QFrame::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
            on_choose();
        else
            QFrame::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        keyboard_focus_ = event->reason() != Qt::MouseFocusReason;
        update();
        QFrame::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        update();
        QFrame::focusOutEvent(event);
    }

  private:
    bool keyboard_focus_ = false;
};

void set_border(TilePanel* tile, const QColor& colour) {
    tile->border = colour;
    tile->update();
}

template <typename Label = QLabel>
Label* tile_label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new Label(text, parent);
    label->setTextFormat(Qt::PlainText); // catalogue text is never markup
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, TILE_BG);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

TilePanel* build_panel(const QString& name, const QString& description, QWidget* parent) {
    auto* tile = new TilePanel(parent);
    tile->setObjectName(QStringLiteral("tile"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setFocusPolicy(Qt::StrongFocus);
    tile->setAccessibleName(name);
    tile->setAccessibleDescription(description);

    auto* title = tile_label(name, ui_font(11, true), TITLE_TEXT, tile);
    title->setObjectName(QStringLiteral("tile_title"));
    title->setMinimumWidth(1); // a long name is cut off inside the tile, not widen it
    auto* text = tile_label<WrappedLabel>(description, ui_font(9), DESCRIPTION_TEXT, tile);
    text->setObjectName(QStringLiteral("tile_description"));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setMaximumWidth(TILE_WRAP);
    // An empty description still takes its line, as a blank one.
    text->setMinimumHeight(text->fontMetrics().height());

    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(TILE_BORDER + PAD_X, TILE_BORDER + PAD_Y, TILE_BORDER + PAD_X,
                               TILE_BORDER + PAD_Y);
    column->setSpacing(0);
    column->addWidget(title, 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout; // keeps a capped description at the left
    row->setSpacing(0);
    row->addWidget(text, 1);
    row->addStretch(0);
    column->addLayout(row);
    return tile;
}

} // namespace

QWidget* create_firmware_tile(Window& w, const QString& name, const QString& description) {
    TilePanel* tile = build_panel(name, description, w.firmware_frame);
    tile->on_choose = [&w, tile, name] { // select
        w.firmware_var = name;
        for (auto* other : w.firmware_frame->findChildren<TilePanel*>(Qt::FindDirectChildrenOnly))
            set_border(other, TILE_BG);
        set_border(tile, ACCENT);
        enable_update(w);
    };
    auto* slot = new QHBoxLayout;
    slot->setContentsMargins(TILE_MARGIN, TILE_GAP, TILE_MARGIN, TILE_GAP);
    slot->addWidget(tile);
    w.tile_column->insertLayout(w.tile_column->count() - 1, slot); // before the stretch
    w.tile_scroll->updateGeometry();                               // it asks for the tiles' height
    return tile;
}

// Children made while their parent is hidden show with it, in one pass.
TileBatch::TileBatch(Window& w)
    : frame(w.firmware_frame), hidden_before(w.firmware_frame->isHidden()) {
    frame->hide();
}

TileBatch::~TileBatch() {
    if (!hidden_before)
        frame->show();
}

QColor tile_border_colour(const QWidget* tile) {
    const auto* panel = dynamic_cast<const TilePanel*>(tile);
    return panel ? panel->border : QColor();
}

void enable_update(Window& w) {
    if (w.update_running)
        return; // the running update enables the button when it ends
    enable_update_btn(w);
    log(w, QStringLiteral("Ready to update"));
}

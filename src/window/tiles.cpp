#include "tiles.h"

#include "window/device_pixels.h"
#include "window/theme.h"
#include "window/tile_panel.h"
#include "window/wrapped_label.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor TILE_BG(theme::TILE_BG);
const QColor ACCENT(theme::ACCENT);
const QColor TITLE_TEXT(theme::TEXT);
const QColor DESCRIPTION_TEXT(theme::DESCRIPTION_TEXT);
const QColor FOCUS_RING(theme::TEXT);

constexpr int PAD_X = 10;      // pixels between border and text, left and right
constexpr int PAD_Y = 8;       // pixels above the title and below the description
constexpr int TILE_GAP = 8;    // pixels above and below each tile
constexpr int FOCUS_INSET = 4; // pixels from the tile's edge: inside the padding
constexpr int FOCUS_WIDTH = 2; // pixels

} // namespace

void TilePanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // In whole device pixels, so the border is as wide on every side.
    fill_frame(painter, rect(), TILE_BORDER, chosen ? ACCENT : TILE_BG);
    painter.fillRect(inside_frame(painter, rect(), TILE_BORDER), TILE_BG);
    // A ring inside the border, which keeps its two colours.
    if (shows_ring()) {
        const QRect ring = rect().adjusted(FOCUS_INSET, FOCUS_INSET, -FOCUS_INSET, -FOCUS_INSET);
        painter.fillRect(ring, FOCUS_RING);
        painter.fillRect(ring.adjusted(FOCUS_WIDTH, FOCUS_WIDTH, -FOCUS_WIDTH, -FOCUS_WIDTH),
                         TILE_BG);
    }
}

void TilePanel::mousePressEvent(QMouseEvent* event) {
    ring = false; // also on the tile that had the focus already
    if (event->button() == Qt::LeftButton)
        on_choose();
    else
        QFrame::mousePressEvent(event);
}

bool TilePanel::shows_ring() const {
    return hasFocus() && ring && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void TilePanel::keyPressEvent(QKeyEvent* event) {
    if (!shows_ring()) { // the keyboard is in use now: show where it is
        ring = true;
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        update();
    }
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        on_choose();
    else
        QFrame::keyPressEvent(event);
}

void TilePanel::focusInEvent(QFocusEvent* event) {
    // The window's activation brings the focus back as it was, also where
    // the click that activated it chose this tile.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        ring = reason != Qt::MouseFocusReason;
    update();
    QFrame::focusInEvent(event);
}

void TilePanel::focusOutEvent(QFocusEvent* event) {
    update();
    QFrame::focusOutEvent(event);
}

void set_chosen(TilePanel* tile, bool chosen) {
    if (tile->chosen == chosen)
        return;
    tile->chosen = chosen;
    tile->update();
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(tile, changed);
    QAccessible::updateAccessibility(&event);
}

namespace {

template <typename Label = QLabel>
Label* tile_label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new Label(text, parent);
    label->setTextFormat(Qt::PlainText); // catalogue text is never markup
    label->setFont(font);
    fill(label, TILE_BG, colour);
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

TilePanel* create_firmware_tile(QVBoxLayout* column, const QString& name,
                                const QString& description) {
    TilePanel* tile = build_panel(name, description, column->parentWidget());
    auto* slot = new QHBoxLayout;
    slot->setContentsMargins(TILE_MARGIN, TILE_GAP, TILE_MARGIN, TILE_GAP);
    slot->addWidget(tile);
    column->insertLayout(column->count() - 1, slot); // before the stretch
    return tile;
}

QList<TilePanel*> tiles(const QWidget* frame) {
    return frame->findChildren<TilePanel*>(QString(), Qt::FindDirectChildrenOnly);
}

// Children made while their parent is hidden show with it, in one pass.
// A window not yet shown hides its children until it is: only a frame hidden
// of its own counts as hidden.
TileBatch::TileBatch(QWidget* tile_frame)
    : frame(tile_frame), hidden_before(!frame->isVisibleTo(frame->window())) {
    frame->hide();
}

TileBatch::~TileBatch() {
    if (hidden_before)
        return;
    frame->show();
    // In an inactive window this names the widget that gets the focus when
    // the window is activated, so the keyboard starts here either way.
    if (auto* first = frame->findChild<TilePanel*>(QString(), Qt::FindDirectChildrenOnly))
        first->setFocus(Qt::OtherFocusReason);
}

QColor tile_border_colour(const QWidget* tile) {
    const auto* panel = dynamic_cast<const TilePanel*>(tile);
    if (!panel)
        return {};
    return panel->chosen ? ACCENT : TILE_BG;
}

// A tile's panel (tiles.h makes them): draws its own border, so the colour
// is exactly the one set, and turns presses and Space/Enter into choosing
// the tile. Presses on the title and description reach it because plain
// labels pass them on.
#pragma once

#include <QFrame>
#include <functional>

class TilePanel : public QFrame {
  public:
    using QFrame::QFrame;

    std::function<void()> on_choose;
    bool chosen = false; // outlined in the accent colour
    // The focus shows as a ring only where the keyboard moved it, not where
    // a mouse press did, and, as Qt's own styles draw focus frames, only once
    // the keyboard has moved the focus in the window
    // (Qt::WA_KeyboardFocusChange).
    bool ring = false;
    [[nodiscard]] bool shows_ring() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

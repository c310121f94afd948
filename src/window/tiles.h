// The firmware tiles in the window's tile area: one panel per build showing
// its name and description. Pressing a tile (or Space/Enter on the focused
// one) chooses it; the window then outlines it alone in the accent colour.
// Assistive tools see each tile as a radio button, checked while chosen.
// UI thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QVBoxLayout;
class QWidget;
class TilePanel;

inline constexpr int TILE_BORDER = 2;  // pixels
inline constexpr int TILE_MARGIN = 40; // pixels of tile area left free on each side
inline constexpr int TILE_WRAP = 420;  // pixels: widest a description line gets

// Adds a tile at the bottom of the tile area's `column`, before its stretch.
TilePanel* create_firmware_tile(QVBoxLayout* column, const QString& name,
                                const QString& description);

// The tiles in `frame`, top to bottom.
QList<TilePanel*> tiles(const QWidget* frame);

// Outlines the tile in the accent colour, or not, and tells assistive tools.
void set_chosen(TilePanel* tile, bool chosen);

// While one lives, the tiles made are not shown one by one: a tile shown on
// its own lays out every tile before it, so making N tiles would cost N².
// When it ends, also on a failure, the tile area is shown again and laid out
// once, with all its tiles, and the first tile takes the keyboard focus.
struct TileBatch {
    explicit TileBatch(QWidget* tile_frame);
    ~TileBatch();
    TileBatch(const TileBatch&) = delete;
    TileBatch& operator=(const TileBatch&) = delete;
    TileBatch(TileBatch&&) = delete;
    TileBatch& operator=(TileBatch&&) = delete;

    QWidget* frame;
    bool hidden_before;
};

// The colour the tile's border is drawn in now.
QColor tile_border_colour(const QWidget* tile);

// The firmware tiles in the tile area: one panel per catalogue entry showing
// its name and description. Pressing a tile (or Space/Enter on the focused
// one) chooses it: the selection becomes its name, it alone is outlined in
// the accent colour, and the update button is enabled. UI thread only.
#pragma once

#include "window/window.h"

#include <QColor>
#include <QString>

inline constexpr int TILE_BORDER = 2;  // pixels
inline constexpr int TILE_MARGIN = 40; // pixels of tile area left free on each side
inline constexpr int TILE_WRAP = 420;  // pixels: widest a description line gets

// Adds a tile at the bottom of the tile area and returns its panel.
QWidget* create_firmware_tile(Window& w, const QString& name, const QString& description);

// The colour the tile's border is drawn in now.
QColor tile_border_colour(const QWidget* tile);

// Puts the update button into its normal state and reports readiness;
// while an update runs, the selection changes but nothing else.
void enable_update(Window& w);

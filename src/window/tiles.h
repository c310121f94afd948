// The firmware tiles in the tile area: one panel per catalogue entry showing
// its name and description. Pressing a tile (or Space/Enter on the focused
// one) chooses it: the selection becomes its name, it alone is outlined in
// the accent colour, and the update button is enabled. Tab goes from tile to
// tile and on to the update button. Assistive tools see each tile as a radio
// button, checked while chosen. UI thread only.
#pragma once

#include "common/firmware_build.h"
#include "window/window.h"

#include <QColor>
#include <QString>
#include <vector>

inline constexpr int TILE_BORDER = 2;  // pixels
inline constexpr int TILE_MARGIN = 40; // pixels of tile area left free on each side
inline constexpr int TILE_WRAP = 420;  // pixels: widest a description line gets

// Adds a tile at the bottom of the tile area and returns its panel.
QWidget* create_firmware_tile(Window& w, const QString& name, const QString& description);

// A tile for each build, in order, made as one batch (TileBatch).
void create_firmware_tiles(Window& w, const std::vector<FirmwareBuild>& builds);

// While one lives, the tiles made are not shown one by one: a tile shown on
// its own lays out every tile before it, so making N tiles would cost N².
// When it ends, also on a failure, the tile area is shown again and laid out
// once, with all its tiles, and the first tile takes the keyboard focus.
struct TileBatch {
    explicit TileBatch(Window& w);
    ~TileBatch();
    TileBatch(const TileBatch&) = delete;
    TileBatch& operator=(const TileBatch&) = delete;
    TileBatch(TileBatch&&) = delete;
    TileBatch& operator=(TileBatch&&) = delete;

    QWidget* frame;
    bool hidden_before;
};

// Puts the keyboard focus on the chosen tile, with a ring if the focus had
// one where it was; false when no tile is chosen.
bool focus_chosen_tile(Window& w);

// The colour the tile's border is drawn in now.
QColor tile_border_colour(const QWidget* tile);

// Puts the update button into its normal state and reports readiness;
// while an update runs, the selection changes but nothing else.
void enable_update(Window& w);

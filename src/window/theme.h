// The window's look in one place: its colours, for the widgets' palettes,
// their painting and their style sheets (style() fills a sheet's
// placeholders), its font and how its buttons take the keyboard.
#pragma once

#include <QColor>
#include <QLatin1String>
#include <QString>

class QFont;
class QPushButton;
class QWidget;

namespace theme {
inline constexpr QLatin1String TEXT{"white"};         // ordinary text, the outline, focus rings
inline constexpr QLatin1String CONTENT_BG{"#1e1e1e"}; // the column, the tile area, labels on it
inline constexpr QLatin1String TITLE_BG{"#111111"};   // the title bar and its elements
inline constexpr QLatin1String TILE_BG{"#2b2b2b"};    // tiles, unchosen borders, the bar's trough
inline constexpr QLatin1String ACCENT{"#005A9E"};     // chosen border, the bar, the update button
inline constexpr QLatin1String DESCRIPTION_TEXT{"#cccccc"}; // tile descriptions, scroll handle
inline constexpr QLatin1String CLOSE_ACTIVE{"#c42b1c"};     // the close button while active
inline constexpr QLatin1String DISABLED_TEXT{"#a3a3a3"};    // the disabled update button's text
} // namespace theme

// `sheet` with each of "@text", "@content", "@title", "@tile", "@accent",
// "@description", "@close" and "@disabled" replaced by its colour above.
QString style(QString sheet);

// Gives `widget` a background of its own in `background`, and `text` as
// the colour of its text.
void fill(QWidget* widget, const QColor& background, const QColor& text = QColor(theme::TEXT));

// The updater's named font, "Segoe UI" (the platform substitutes its own
// sans font where it has none).
QFont ui_font(int points, bool bold = false);

// A button outside a dialog takes only Space; this one takes Return and
// Enter too.
void press_on_return(QPushButton* button);

/*
 * Shared styling helpers: theme colours put in place of named placeholders in style sheets,
 * palette fills behind widgets, the interface font, and Return handling on buttons.
 */
#include "theme.h"

#include <QFont>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <utility>

QString style(QString sheet) {
    // Longest names first, so that none is the start of one replaced later.
    static constexpr std::pair<QLatin1String, QLatin1String> NAMES[] = {
        {QLatin1String("@description"), theme::DESCRIPTION_TEXT},
        {QLatin1String("@disabled"), theme::DISABLED_TEXT},
        {QLatin1String("@content"), theme::CONTENT_BG},
        {QLatin1String("@accent"), theme::ACCENT},
        {QLatin1String("@close"), theme::CLOSE_ACTIVE},
        {QLatin1String("@title"), theme::TITLE_BG},
        {QLatin1String("@text"), theme::TEXT},
        {QLatin1String("@tile"), theme::TILE_BG},
    };
    // Each name is replaced everywhere it occurs in the sheet; a placeholder with no entry here
    // stays as written.
    for (const auto& [name, colour] : NAMES)
        sheet.replace(name, colour);
    return sheet;
}

void fill(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    // Without automatic fill the palette's Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

QFont ui_font(int points, bool bold) {
    QFont font(QStringLiteral("Segoe UI"), points);
    font.setBold(bold);
    return font;
}

// As an auto-default button it takes Return and Enter.
void press_on_return(QPushButton* button) {
    button->setAutoDefault(true);
}

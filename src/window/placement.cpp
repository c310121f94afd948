#include "placement.h"

#include <QScreen>
#include <algorithm>

ScreenArea screen_area(const QScreen& screen) {
    return {.geometry = screen.geometry(), .available = screen.availableGeometry()};
}

ScreenArea whole_screen(QSize size) {
    const QRect all({0, 0}, size);
    return {.geometry = all, .available = all};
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

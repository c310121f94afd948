/*
 * Keeps QLabel's height-for-width answers per width and drops them all whenever anything a height
 * depends on changes.
 */
#include "wrapped_label.h"

#include <algorithm>

namespace {

constexpr std::size_t WIDTHS_KEPT = 8; // the layouts ask about two or three

} // namespace

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
}

WrappedLabel::Looks WrappedLabel::looks() const {
    return {text(), font(), alignment(), indent(), margin(), contentsMargins()};
}

int WrappedLabel::heightForWidth(int width) const {
    Looks now = looks();
    // A change in text, font, alignment, indent or margins makes every stored height stale, so the
    // list starts over.
    if (!(now == answered_for_)) {
        answered_for_ = std::move(now);
        heights_.clear();
    }
    const auto known = std::ranges::find(heights_, width, &std::pair<int, int>::first);
    if (known != heights_.end())
        return known->second;
    const int height = QLabel::heightForWidth(width);
    // Entries are appended in the order they are asked for, so at eight the first one in is
    // evicted.
    if (heights_.size() == WIDTHS_KEPT)
        heights_.erase(heights_.begin());
    heights_.emplace_back(width, height);
    return height;
}

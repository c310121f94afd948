// A word-wrapped label that remembers its height for the widths it has been
// asked about. The layouts ask each wrapped label about the same few widths
// again and again while the window is built and shown, and the toolkit lays
// the whole text out anew for every answer.
#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <utility>
#include <vector>

class WrappedLabel : public QLabel {
  public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    [[nodiscard]] int heightForWidth(int width) const override;

  private:
    // What the height of a width depends on, as it stood for the answers.
    struct Looks {
        QString text;
        QFont font;
        Qt::Alignment alignment;
        int indent = 0;
        int margin = 0;
        QMargins contents;
        bool operator==(const Looks&) const = default;
    };
    [[nodiscard]] Looks looks() const;

    mutable Looks answered_for_;
    mutable std::vector<std::pair<int, int>> heights_; // width, height
};

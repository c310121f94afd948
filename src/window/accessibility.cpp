#include "accessibility.h"

#include "status_line.h"
#include "tile_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>

namespace {

class StatusLineAccessible : public QAccessibleWidget {
  public:
    explicit StatusLineAccessible(StatusLine* line)
        : QAccessibleWidget(line, QAccessible::StatusBar) {}
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

class TileAccessible : public QAccessibleWidget {
  public:
    explicit TileAccessible(TilePanel* tile) : QAccessibleWidget(tile, QAccessible::RadioButton) {}

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = panel()->chosen;
        return state;
    }
    [[nodiscard]] QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            panel()->on_choose();
        else
            QAccessibleWidget::doAction(action);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction())
            return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    [[nodiscard]] TilePanel* panel() const { return static_cast<TilePanel*>(widget()); }
};

QAccessibleInterface* updater_accessible(const QString& /*class_name*/, QObject* object) {
    if (auto* line = dynamic_cast<StatusLine*>(object))
        return new StatusLineAccessible(line);
    if (auto* tile = dynamic_cast<TilePanel*>(object))
        return new TileAccessible(tile);
    // Borderless, but still a window to assistive tools, named by its title:
    // screen readers announce it when it is activated.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && widget->objectName() == QLatin1String("root"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void install_accessibility() {
    QAccessible::installFactory(updater_accessible);
}

// Records what the widgets tell assistive tools, as Qt hands it to the
// platform's bridge (AT-SPI on Linux): each accessibility event while the
// recorder lives, with the name its object had when the event was sent.
#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QString>

struct AccessibleEvent {
    const QObject* object;
    QAccessible::Event type;
    QAccessible::State changed; // the states a StateChanged event names
    QString name;               // the object's accessible name then (NameChanged only)
};

class AccessibleEvents {
  public:
    AccessibleEvents() {
        current() = this;
        previous_ = QAccessible::installUpdateHandler(&record);
    }
    ~AccessibleEvents() {
        QAccessible::installUpdateHandler(previous_);
        current() = nullptr;
    }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    QList<AccessibleEvent> events;

    // The events of `type` that `object` sent.
    [[nodiscard]] QList<AccessibleEvent> of(const QObject* object, QAccessible::Event type) const {
        QList<AccessibleEvent> found;
        for (const AccessibleEvent& e : events)
            if (e.object == object && e.type == type)
                found << e;
        return found;
    }

  private:
    // Qt's update handler is a plain function: it finds the recorder here.
    static AccessibleEvents*& current() {
        static AccessibleEvents* recorder = nullptr;
        return recorder;
    }
    static void record(QAccessibleEvent* event) {
        AccessibleEvent e{event->object(), event->type(), {}, {}};
        if (event->type() == QAccessible::StateChanged)
            e.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        if (event->type() == QAccessible::NameChanged)
            if (QAccessibleInterface* face = event->accessibleInterface())
                e.name = face->text(QAccessible::Name);
        current()->events << e;
    }

    QAccessible::UpdateHandler previous_ = nullptr;
};

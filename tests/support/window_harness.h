// Helpers for tests that use the real window, and drive it from a second
// thread as the update worker does.
#pragma once

#include "window/window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// The window's parts, found by their object names as Qt's own tests find
// them; null when the window has none of that name.
template <typename T = QWidget> T* find_part(const QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}
inline QPushButton* update_btn(const QWidget& w) {
    return find_part<QPushButton>(w, "update_btn");
}
inline QPushButton* close_btn(const QWidget& w) {
    return find_part<QPushButton>(w, "close_btn");
}
inline QLabel* status_line(const QWidget& w) {
    return find_part<QLabel>(w, "status_line");
}
inline QProgressBar* progress_bar(const QWidget& w) {
    return find_part<QProgressBar>(w, "progress");
}
inline QLabel* logo_label(const QWidget& w) {
    return find_part<QLabel>(w, "logo");
}
inline QWidget* firmware_frame(const QWidget& w) {
    return find_part(w, "firmware_frame");
}
inline QWidget* title_bar(const QWidget& w) {
    return find_part(w, "title_bar");
}
inline QWidget* main_frame(const QWidget& w) {
    return find_part(w, "main_frame");
}
inline QScrollArea* tile_scroll(const QWidget& w) {
    return find_part<QScrollArea>(w, "tile_scroll");
}
// The tiles, top to bottom.
inline QList<QWidget*> tiles_of(const QWidget& w) {
    return firmware_frame(w)->findChildren<QWidget*>("tile", Qt::FindDirectChildrenOnly);
}
// The tile whose build is `name`, or null.
inline QWidget* tile_named(const QWidget& w, const QString& name) {
    for (QWidget* tile : tiles_of(w))
        if (tile->accessibleName() == name)
            return tile;
    return nullptr;
}
// The chosen build's name; empty while none is chosen.
inline QString chosen(const UpdaterWindow& w) {
    const std::optional<FirmwareBuild> build = w.chosen_build();
    return build ? build->name : QString();
}
// A build as the catalogue gives one with just a name and a description.
inline FirmwareBuild listed(const QString& name, const QString& description = {}) {
    return {.name = name, .description = description, .url = {}, .sha256 = {}};
}

// Adds a tile for the build `name` and returns it.
inline QWidget* add_tile(UpdaterWindow& w, const QString& name, const QString& description) {
    w.show_builds({listed(name, description)});
    return tiles_of(w).last();
}

// The languages the program ships (de, pt_BR, …), as its .qm files name
// them; a test that asks links the program's translations (startup).
inline QStringList shipped_languages() {
    QStringList languages;
    for (QString file :
         QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("updater_*.qm")})) {
        file.remove(QStringLiteral("updater_")).chop(3);
        languages << file;
    }
    return languages;
}

// The window, built without a logo and shown on the test screen; null if it
// was never exposed.
inline std::unique_ptr<UpdaterWindow> shown_window() {
    auto w = std::make_unique<UpdaterWindow>(QString(), whole_screen(QSize(1366, 768)));
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

// Runs `body` on a real second thread while this (the UI) thread keeps its
// event loop going, until the body has finished.
template <typename F> void on_worker(F body) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
        body();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
}

// Records each text the status line paints, which is what the user sees.
class ShownTexts : public QObject {
  public:
    explicit ShownTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QStringList texts;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint &&
            (texts.isEmpty() || texts.last() != label_->text()))
            texts << label_->text();
        return false;
    }

  private:
    QLabel* label_;
};

// With UPDATER_SCREENSHOTS naming a folder, saves the whole screen there as
// `name`.png, to be looked at (on a real X screen: QT_QPA_PLATFORM=xcb, as
// scripts/screenshot runs one); without it, does nothing.
inline void screenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("UPDATER_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents(); // the latest frame drawn
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png");
}

// The same with the box on screen opened at "Show Details…".
inline void screenshot_with_details(const QString& name) {
    if (qEnvironmentVariable("UPDATER_SCREENSHOTS").isEmpty())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                button->click();
    QTest::qWait(200); // laid out and drawn
    screenshot(name);
}

inline constexpr std::chrono::milliseconds BOX_LOOK{20};

// A message box as it stood on screen, and the window beside it.
struct Box {
    QString title;
    QString text;
    QString details; // under "Show Details…"
    QMessageBox::Icon icon;
    Qt::TextFormat format;
    bool button_enabled;
    bool running;
    int bar;
    QStringList buttons = {}; // the box's own, left to right, without "Show Details…"
};

// Notes each message box that shows, and unless told otherwise dismisses it
// by its OK button, as the user would, or by the button that `answer` names.
class BoxClicker : public QObject {
  public:
    explicit BoxClicker(const UpdaterWindow& w) : w_(w) {
        connect(&timer_, &QTimer::timeout, this, &BoxClicker::look);
        timer_.start(BOX_LOOK);
    }
    QList<Box> boxes;
    bool dismiss = true;
    // The text of the button to press in a box; empty: OK.
    std::function<QString(const Box&)> answer;

    // The box on screen now, if any.
    static QMessageBox* shown() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box && box->isVisible() ? box : nullptr;
    }

  private:
    void look() {
        QMessageBox* box = shown();
        if (!box || box == left_up_ || looking_) // `answer` may run an event loop
            return;
        const QScopedValueRollback still_looking(looking_, true);
        boxes << Box{box->windowTitle(),  box->text(),
                     box->detailedText(), box->icon(),
                     box->textFormat(),   update_btn(w_)->isEnabled(),
                     w_.update_running(), progress_bar(w_)->value(),
                     own_buttons(*box)};
        const QString wanted = answer ? answer(boxes.last()) : QString();
        if (!dismiss)
            left_up_ = box;
        else if (QAbstractButton* chosen = button(*box, wanted))
            QTest::mouseClick(chosen, Qt::LeftButton);
        else
            box->reject();
    }

    static QStringList own_buttons(const QMessageBox& box) {
        QStringList texts;
        for (QAbstractButton* b : box.buttons())
            if (box.buttonRole(b) != QMessageBox::ActionRole) // not "Show Details…"
                texts << b->text().remove('&');
        return texts;
    }
    static QAbstractButton* button(const QMessageBox& box, const QString& text) {
        if (text.isEmpty())
            return box.button(QMessageBox::Ok);
        for (QAbstractButton* b : box.buttons())
            if (b->text().remove('&') == text)
                return b;
        return nullptr;
    }

    const UpdaterWindow& w_;
    QTimer timer_;
    QPointer<QMessageBox> left_up_; // noted, and not to be noted again
    bool looking_ = false;
};

/*
 * Tests the build tiles in the window's list. Each slot opens a window, adds tiles either one at a
 * time with add_tile or in one batch with show_builds, then picks them by mouse, keyboard or
 * accessible press action. It checks the chosen name, the buildChosen signal, the border colour,
 * the grabbed pixels, the accessible state and the geometry. settle flushes pending layout
 * requests so that sizes are final before they are measured. add_tiles also clears the focus,
 * because the focus ring would otherwise change the pixels that the look tests compare.
 */
#include "support/window_harness.h"
#include "window/tiles.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Besides the tile's fill, this is the border colour of a tile that is not chosen, as the checks
// below compare the border against it.
const QColor TILE_BG("#2b2b2b");
const QColor ACCENT("#005A9E");

// Lets the nested layouts (column, scroll area, tiles) reach their final geometry.
void settle() {
    // A fixed five passes, because one layout's new geometry can post further layout requests to
    // the nested layouts around it.
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Tiles are named "Build i" with a matching description. Tests later expect chosen() to return
// exactly these names.
std::vector<QWidget*> make_tiles(UpdaterWindow& w, int count) {
    std::vector<QWidget*> tiles;
    tiles.reserve(count);
    for (int i = 0; i < count; ++i)
        tiles.push_back(add_tile(w, QStringLiteral("Build %1").arg(i),
                                 QStringLiteral("Description of build %1").arg(i)));
    return tiles;
}

// Made as the window makes them, which hands the keyboard to the first
// tile; without the focus, as tests of their look want them.
std::vector<QWidget*> add_tiles(UpdaterWindow& w, int count) {
    auto tiles = make_tiles(w, count);
    // The focus ring is drawn inside the border, and keeping it would change the pixels the look
    // tests read.
    if (QWidget* focused = w.focusWidget())
        focused->clearFocus();
    settle();
    return tiles;
}

QLabel* part(QWidget* tile, const char* name) {
    // Looks the label up by object name. The choosing test verifies the result before clicking it.
    return tile->findChild<QLabel*>(name);
}

// The border as drawn: corner, middle of each edge.
std::vector<QColor> drawn_border(QWidget* tile) {
    // The samples are the corner (0,0), the top edge at row 1, the left edge at column 1, the
    // right edge at the last column and the bottom edge at row h-2. All of them lie inside the
    // tile's 2-pixel border.
    const QImage image = tile->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    return {image.pixelColor(0, 0), image.pixelColor(w / 2, 1), image.pixelColor(1, h / 2),
            image.pixelColor(w - 1, h / 2), image.pixelColor(w / 2, h - 2)};
}

bool drawn_in(QWidget* tile, const QColor& colour) {
    const auto pixels = drawn_border(tile);
    // One off-colour sample is enough to fail.
    return std::ranges::all_of(pixels, [&](const QColor& c) { return c == colour; });
}

QRect in_root(const UpdaterWindow& w, const QWidget* widget) {
    // Window coordinates, so widgets with different parents, or in two different windows, can be
    // compared directly.
    return {widget->mapTo(&w, QPoint(0, 0)), widget->size()};
}

} // namespace

class TestTiles : public QObject {
    Q_OBJECT

  private slots:
    void one_outline_after_any_presses_data() {
        QTest::addColumn<QList<int>>("presses");
        QTest::newRow("first") << QList<int>{0};
        QTest::newRow("last") << QList<int>{3};
        QTest::newRow("first then third") << QList<int>{0, 2};
        QTest::newRow("back and forth") << QList<int>{1, 3, 1};
        // The last row presses the same tile twice, so a repeated press must keep exactly that
        // tile outlined.
        QTest::newRow("same twice") << QList<int>{2, 2};
    }
    void one_outline_after_any_presses() {
        QFETCH(QList<int>, presses);
        const auto w = shown_window();
        QVERIFY(w);
        const auto tiles = add_tiles(*w, 4);
        for (const int pressed : presses) {
            QTest::mouseClick(tiles[pressed], Qt::LeftButton);
            QCOMPARE(chosen(*w), QStringLiteral("Build %1").arg(pressed));
            for (int i = 0; i < 4; ++i) {
                const QColor expected = i == pressed ? ACCENT : TILE_BG;
                // Both the border colour the tile reports and the pixels it draws must agree, and
                // the failure message names the tile index.
                QCOMPARE(tile_border_colour(tiles[i]), expected);
                QVERIFY2(drawn_in(tiles[i], expected), qPrintable(QString::number(i)));
            }
        }
        QVERIFY(update_btn(*w)->isEnabled());
        QCOMPARE(status_line(*w)->text(), QStringLiteral("Ready to update"));
    }

    // Every way of choosing a tile, and a press that is none: the tile alone
    // is outlined and checked, the window tells whom it chose, and the
    // button is enabled.
    void choosing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("chooses");
        QTest::newRow("click on the panel") << "panel" << true;
        QTest::newRow("click on the title") << "tile_title" << true;
        QTest::newRow("click on the description") << "tile_description" << true;
        QTest::newRow("right button") << "right button" << false;
        QTest::newRow("Space") << "Space" << true;
        QTest::newRow("Return") << "Return" << true;
        QTest::newRow("Enter") << "Enter" << true;
        QTest::newRow("accessible press action") << "press action" << true;
    }
    void choosing() {
        QFETCH(QString, how);
        QFETCH(bool, chooses);
        const auto w = shown_window();
        QVERIFY(w);
        const auto tiles = add_tiles(*w, 3);
        // Created before the action, so it records only the signals this choice emits.
        const QSignalSpy told(w.get(), &UpdaterWindow::buildChosen);
        const QMap<QString, Qt::Key> keys{
            {"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
        if (keys.contains(how)) {
            w->activateWindow();
            // Focus starts on tile 0 and Tab must bring it to tile 1, so the key below acts on a
            // tile that the keyboard reached.
            tiles[0]->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), tiles[1]);
            QTest::keyClick(tiles[1], keys[how]);
        } else if (how == "press action") {
            QAccessibleActionInterface* actions =
                QAccessible::queryAccessibleInterface(tiles[1])->actionInterface();
            // Fails the row if the tile offers no action interface.
            QVERIFY(actions);
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
        } else if (how == "right button") {
            QTest::mouseClick(tiles[1], Qt::RightButton);
        } else {
            // "panel" clicks the tile itself. Any other value is the object name of one of its
            // labels.
            QWidget* target = how == "panel" ? tiles[1] : part(tiles[1], qPrintable(how));
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton);
        }
        QList<bool> checked;
        for (QWidget* tile : tiles)
            checked << QAccessible::queryAccessibleInterface(tile)->state().checked;
        // Only tile 1 may be checked, and only when the row expects a choice.
        QCOMPARE(checked, (QList<bool>{false, chooses, false}));
        QCOMPARE(tile_border_colour(tiles[1]), chooses ? ACCENT : TILE_BG);
        QCOMPARE(tile_border_colour(tiles[0]), TILE_BG);
        QCOMPARE(update_btn(*w)->isEnabled(), chooses);
        // A press that chooses nothing leaves no name and emits no signal, and the remaining
        // checks do not apply.
        if (!chooses) {
            QVERIFY(chosen(*w).isEmpty());
            QVERIFY(told.isEmpty());
            return;
        }
        QCOMPARE(chosen(*w), QStringLiteral("Build 1"));
        QCOMPARE(told.size(), 1);
        // The signal's first argument carries the chosen build's name.
        QCOMPARE(told.first().first().toString(), QStringLiteral("Build 1"));
        QCOMPARE(status_line(*w)->text(), QStringLiteral("Ready to update"));
    }

    void pressing_the_chosen_tile_reports_again() {
        const auto w = shown_window();
        QVERIFY(w);
        const auto tiles = add_tiles(*w, 2);
        QTest::mouseClick(tiles[0], Qt::LeftButton);
        // Changes the status text, so the next press on the already chosen tile must set "Ready to
        // update" again rather than do nothing.
        w->log("Connect your Device");
        QTest::mouseClick(tiles[0], Qt::LeftButton);
        QCOMPARE(status_line(*w)->text(), QStringLiteral("Ready to update"));
        QCOMPARE(tile_border_colour(tiles[0]), ACCENT);
    }

    void button_waits_for_the_first_choice() {
        const auto w = shown_window();
        QVERIFY(w);
        add_tiles(*w, 3);
        QVERIFY(!update_btn(*w)->isEnabled());
        QVERIFY(chosen(*w).isEmpty());
    }

    // The ring lies inside the border, whose colours stay as they are. It
    // shows where the keyboard moved the focus, not where a mouse press did,
    // until the keyboard is used there.
    void focus_shows_without_touching_the_border_data() {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<bool>("ring");
        QTest::newRow("Tab") << Qt::TabFocusReason << true;
        QTest::newRow("click") << Qt::MouseFocusReason << false;
    }
    void focus_shows_without_touching_the_border() {
        QFETCH(Qt::FocusReason, reason);
        QFETCH(bool, ring);
        const auto w = shown_window();
        QVERIFY(w);
        const auto tiles = add_tiles(*w, 2);
        w->activateWindow();
        // Keyboard focus and Tab handling act only on the active window.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const QImage unfocused = tiles[0]->grab().toImage();
        if (reason == Qt::TabFocusReason) { // the keyboard moves it, as Qt knows
            // The focus arrives through Qt's own Shift+Tab handling, not through setFocus with a
            // keyboard reason.
            tiles[1]->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(tiles[1], Qt::Key_Tab, Qt::ShiftModifier);
        } else {
            tiles[0]->setFocus(reason);
        }
        QVERIFY(tiles[0]->hasFocus());
        const QImage focused = tiles[0]->grab().toImage();
        const int h = focused.height();
        // Pixels 4 and 5 in from the left and 4 down from the top lie inside the 2-pixel border,
        // where the ring is drawn in white.
        for (const QPoint at : {QPoint(4, h / 2), QPoint(5, h / 2), QPoint(focused.width() / 2, 4)})
            QCOMPARE(focused.pixelColor(at), ring ? QColor("white") : TILE_BG);
        QCOMPARE(unfocused.pixelColor(4, h / 2), TILE_BG);
        // Focus leaves the border colour unchanged.
        QVERIFY(drawn_in(tiles[0], TILE_BG));
        // Space both chooses the tile and counts as using the keyboard, so after a mouse focus the
        // ring now appears as well.
        QTest::keyClick(tiles[0], Qt::Key_Space);
        QVERIFY(drawn_in(tiles[0], ACCENT));
        QCOMPARE(tiles[0]->grab().toImage().pixelColor(4, h / 2), QColor("white"));

        tiles[1]->setFocus(reason);
        // Moving the focus away removes the ring.
        QCOMPARE(tiles[0]->grab().toImage().pixelColor(4, h / 2), TILE_BG); // gone with the focus
    }

    void look_and_cursor() {
        const auto w = shown_window();
        QVERIFY(w);
        QWidget* tile = add_tiles(*w, 1)[0];
        QLabel* title = part(tile, "tile_title");
        QLabel* text = part(tile, "tile_description");
        QCOMPARE(title->font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(title->font().pointSize(), 11);
        QVERIFY(title->font().bold());
        QCOMPARE(text->font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(text->font().pointSize(), 9);
        QVERIFY(!text->font().bold());
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor("white"));
        QCOMPARE(text->palette().color(QPalette::WindowText), QColor("#cccccc"));
        // The labels keep the pointing-hand cursor too, so it shows over every part of the tile.
        for (QWidget* widget : {tile, static_cast<QWidget*>(title), static_cast<QWidget*>(text)})
            QCOMPARE(widget->cursor().shape(), Qt::PointingHandCursor);

        const QImage image = tile->grab().toImage();
        // Column 5 is inside the border, and each label's corner must show the tile's fill rather
        // than a background of its own.
        QCOMPARE(image.pixelColor(5, image.height() / 2), TILE_BG);
        QCOMPARE(title->grab().toImage().pixelColor(0, 0), TILE_BG);
        QCOMPARE(text->grab().toImage().pixelColor(0, 0), TILE_BG);
    }

    void placement() {
        const auto w = shown_window();
        QVERIFY(w);
        const auto tiles = add_tiles(*w, 2);
        const QRect frame = firmware_frame(*w)->rect();
        // 40 pixels of margin on each side, the first tile at y 8 and 16 pixels between tiles.
        // bottom() is the last row, so a tile at y 8 with height 60 ends at 67, and the next
        // starts at 67 + 1 + 16 = 84.
        QCOMPARE(tiles[0]->x(), 40);
        QCOMPARE(tiles[0]->width(), frame.width() - 80);
        QCOMPARE(tiles[0]->y(), 8);
        QCOMPARE(tiles[1]->y(), tiles[0]->geometry().bottom() + 1 + 16);
        QLabel* title = part(tiles[0], "tile_title");
        QLabel* text = part(tiles[0], "tile_description");
        // 2 for the border plus 10 across and 8 down for the padding.
        QCOMPARE(title->geometry().topLeft(), QPoint(2 + 10, 2 + 8));
        QCOMPARE(text->x(), 2 + 10);
        QCOMPARE(text->y(), title->geometry().bottom() + 1);
        // height - 1 is the last row, so the space below the description is again 2 for the border
        // plus 8 for the padding.
        QCOMPARE(tiles[0]->height() - 1 - text->geometry().bottom(), 2 + 8);
    }

    void long_description_wraps() {
        const auto w = shown_window();
        QVERIFY(w);
        QWidget* short_tile = add_tile(*w, "Short", "One line");
        // 330 characters, which must wrap to at least three times the height of a one-line
        // description.
        QWidget* long_tile = add_tile(*w, "Long", QString("many words ").repeated(30));
        settle();
        QLabel* text = part(long_tile, "tile_description");
        QVERIFY(text->width() <= 420);
        QVERIFY(text->height() >= 3 * part(short_tile, "tile_description")->height());
        QVERIFY(long_tile->geometry().right() < firmware_frame(*w)->width());
        QCOMPARE(w->width(), WINDOW_W);
    }

    void long_name_stays_inside_the_tile() {
        const auto w = shown_window();
        QVERIFY(w);
        QWidget* tile = add_tile(*w, QString("Name").repeated(60), "x");
        settle();
        // The tile keeps its normal width, and the frame stays as wide as the viewport, so a long
        // name does not widen the list.
        QCOMPARE(tile->width(), firmware_frame(*w)->width() - 80);
        QCOMPARE(firmware_frame(*w)->width(), tile_scroll(*w)->viewport()->width());
        // The title ends inside the right border, whose 2 pixels are excluded.
        QVERIFY(part(tile, "tile_title")->geometry().right() < tile->width() - 2);
    }

    void empty_description_keeps_its_line() {
        const auto w = shown_window();
        QVERIFY(w);
        QWidget* with = add_tile(*w, "A", "Has a description");
        QWidget* without = add_tile(*w, "B", "");
        settle();
        QCOMPARE(part(without, "tile_description")->text(), QString());
        // The empty label still takes its line, so both tiles are the same height.
        QCOMPARE(without->height(), with->height());
    }

    // Catalogue text is shown as it is, never read as markup.
    void names_are_plain_text() {
        const auto w = shown_window();
        QVERIFY(w);
        QWidget* marked = add_tile(*w, "<i>A</i>", "<b>x</b>");
        QWidget* plain = add_tile(*w, "A", "x");
        settle();
        // Read as markup, "<i>A</i>" would show one letter. Shown as plain text it has eight
        // characters, well over twice the width of "A".
        QVERIFY(part(marked, "tile_title")->sizeHint().width() >
                2 * part(plain, "tile_title")->sizeHint().width());
    }

    void accessible_name_and_description() {
        const auto w = shown_window();
        QVERIFY(w);
        QWidget* tile = add_tile(*w, "Korvane 2.1", "Stable build");
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(tile);
        QVERIFY(face);
        // Screen readers see the tile as a focusable, checkable radio button, with the title as
        // its name and the text as its description.
        QCOMPARE(face->role(), QAccessible::RadioButton);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Korvane 2.1"));
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Stable build"));
        QVERIFY(face->state().focusable);
        QVERIFY(face->state().checkable);
    }

    // The chosen tile is checked, the others are not, however it was chosen.
    void accessible_state_follows_the_choice_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("Space") << "Space";
        QTest::newRow("press action") << "press action";
    }
    void accessible_state_follows_the_choice() {
        QFETCH(QString, how);
        const auto w = shown_window();
        QVERIFY(w);
        const auto tiles = add_tiles(*w, 3);
        const auto checked = [&tiles] {
            QList<bool> states;
            for (QWidget* tile : tiles)
                states << QAccessible::queryAccessibleInterface(tile)->state().checked;
            return states;
        };
        QCOMPARE(checked(), (QList<bool>{false, false, false}));
        // Choosing tile 2 and then tile 0 checks that the second choice clears the first.
        for (const int chosen : {2, 0}) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(tiles[chosen]);
            if (how == "click") {
                QTest::mouseClick(tiles[chosen], Qt::LeftButton);
            } else if (how == "Space") {
                QTest::keyClick(tiles[chosen], Qt::Key_Space);
            } else {
                QAccessibleActionInterface* actions = face->actionInterface();
                QVERIFY(actions);
                QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
                actions->doAction(QAccessibleActionInterface::pressAction());
            }
            // The global qualifier reaches the harness function, which the loop variable chosen
            // hides here.
            QCOMPARE(::chosen(*w), QStringLiteral("Build %1").arg(chosen));
            QList<bool> expected{false, false, false};
            expected[chosen] = true;
            QCOMPARE(checked(), expected);
        }
        QVERIFY(update_btn(*w)->isEnabled());
        QCOMPARE(status_line(*w)->text(), QStringLiteral("Ready to update"));
    }

    // Bar, status line and button stay where a full column puts them, and the
    // tiles scroll past above them.
    void many_tiles_scroll() {
        const auto w = shown_window();
        QVERIFY(w);
        // 30 tiles are more than the list can show, so the scroll bar appears.
        auto tiles = add_tiles(*w, 30);
        QVERIFY(tile_scroll(*w)->verticalScrollBar()->isVisible());
        const QRect column = in_root(*w, main_frame(*w));
        const QRect bar = in_root(*w, progress_bar(*w));
        const QRect status = in_root(*w, status_line(*w));
        const QRect button = in_root(*w, update_btn(*w));
        for (const QRect& r : {bar, status, button})
            QVERIFY(column.contains(r));
        // The list ends above the bar.
        QVERIFY(in_root(*w, tile_scroll(*w)).bottom() < bar.top());

        // Another 30 tiles must leave the bar, status line and button where they were, so only the
        // scroll area grows. They are named Build 0 to 29 again, which is why the last one reports
        // "Build 29".
        const auto more = add_tiles(*w, 30);
        QCOMPARE(in_root(*w, progress_bar(*w)), bar);
        QCOMPARE(in_root(*w, status_line(*w)), status);
        QCOMPARE(in_root(*w, update_btn(*w)), button);

        tile_scroll(*w)->ensureWidgetVisible(more.back());
        // Showing the last tile scrolls the list to its maximum.
        QCOMPARE(tile_scroll(*w)->verticalScrollBar()->value(),
                 tile_scroll(*w)->verticalScrollBar()->maximum());
        QTest::mouseClick(more.back(), Qt::LeftButton);
        QCOMPARE(chosen(*w), QStringLiteral("Build 29"));
        QCOMPARE(in_root(*w, progress_bar(*w)), bar);
    }

    void batch_looks_like_one_by_one_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("no tiles") << 0;
        QTest::newRow("few") << 3;
        QTest::newRow("enough to scroll") << 30;
    }
    void batch_looks_like_one_by_one() {
        QFETCH(int, count);
        const auto single = shown_window();
        const auto batched = shown_window();
        QVERIFY(single && batched);
        // Both windows get the same names and descriptions, so their pixels can be compared whole.
        const auto one_by_one = make_tiles(*single, count);
        std::vector<FirmwareBuild> builds;
        for (int i = 0; i < count; ++i)
            builds.push_back(listed(QStringLiteral("Build %1").arg(i),
                                    QStringLiteral("Description of build %1").arg(i)));
        batched->show_builds(builds);
        const QList<QWidget*> together = tiles_of(*batched);
        settle();
        if (count > 0) // the batch hands the keyboard to the first tile
            QCOMPARE(batched->focusWidget(), together[0]);
        // The batch focuses its first tile and the single tiles do not, so both windows lose the
        // focus before they are compared.
        for (const auto& w : {single.get(), batched.get()})
            if (QWidget* focused = w->focusWidget())
                focused->clearFocus(); // the layout is compared, not the focus
        for (int i = 0; i < count; ++i) {
            QVERIFY(together[i]->isVisible());
            QCOMPARE(in_root(*batched, together[i]), in_root(*single, one_by_one[i]));
        }
        QCOMPARE(tile_scroll(*batched)->verticalScrollBar()->isVisible(),
                 tile_scroll(*single)->verticalScrollBar()->isVisible());
        // Beyond matching positions, the two windows must be identical pixel for pixel.
        QCOMPARE(batched->grab().toImage(), single->grab().toImage());
    }

    void few_tiles_need_no_scroll_bar() {
        const auto w = shown_window();
        QVERIFY(w);
        add_tiles(*w, 3);
        // Three tiles fit, so the list shows no scroll bar.
        QVERIFY(!tile_scroll(*w)->verticalScrollBar()->isVisible());
    }
};

QTEST_MAIN(TestTiles)
#include "test_tiles.moc"

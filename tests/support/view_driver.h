#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "pump_until.h"

namespace testsupport {

// Whether the items under `item` may be looked at. The web engine's view holds items of a
// library built without type information: the sanitizers report any call on them, and none of
// our items is inside.
inline bool mayLookInside(const QQuickItem* item) {
    return !item->inherits("QQuickWebEngineView");
}

// The first visible item named `name` under `root` (depth first), or null.
inline QQuickItem* findVisible(QQuickItem* root, const QString& name) {
    if (!root || !mayLookInside(root)) return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findVisible(child, name)) return found;
    }
    return nullptr;
}

// The first item named `name` under `root`, shown or not, or null.
inline QQuickItem* findAny(QQuickItem* root, const QString& name) {
    if (!root || !mayLookInside(root)) return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findAny(child, name)) return found;
    }
    return nullptr;
}

// Every visible item named `name` under `root`, depth first.
inline QList<QQuickItem*> findAllVisible(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (!root || !mayLookInside(root)) return found;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) found << child;
        found << findAllVisible(child, name);
    }
    return found;
}

// The part of `item` a user sees, in window coordinates: its rectangle cut by every clipping
// item it stands in and by the window. Equal to the item's whole rectangle when nothing of it
// is scrolled or pushed out of sight.
inline QRectF shownRect(const QQuickItem* item) {
    QRectF shown = item->mapRectToScene(item->boundingRect());
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem())
        if (up->clip()) shown = shown.intersected(up->mapRectToScene(up->boundingRect()));
    if (const QQuickWindow* window = item->window())
        shown = shown.intersected(QRectF(QPointF(0, 0), window->size()));
    return shown;
}

// How a view test works a shown window as a user would: finds items by object name, clicks
// them in the window, types into the focused field and waits for what it expects. Only what is
// visible is found: a hidden item is as good as absent to a user. A fixture derives from it (so
// its tests read `click(find("okButton"))`) or a test holds one over its window. Its waits are
// testsupport::pumpUntil's, on virtual time once it is told the test's clock (useClock).
//
//     class MyViewTest : public ::testing::Test, protected testsupport::ViewDriver {
//         MyViewTest() : ViewDriver(&view) { view.loadRoot(); }
//         testsupport::AppRootWindow view;
//     };
//     click("addButton");                              // fails the test when not shown
//     typeInto(waitFor("nameField"), "Home PC");
//     ASSERT_TRUE(pumpUntil([&] { return find("nameError") == nullptr; }));
//     ASSERT_NE(popup(PopupNames::kTosPopup), nullptr);  // a popup the router shows
class ViewDriver {
public:
    // What a click does besides clicking.
    struct ClickHabits {
        // Scrolls the item into view first (pages and popups taller than the window).
        bool scrollIntoView = false;
        // Runs the event loop until idle after it, so what the click starts has begun.
        bool runUntilIdle = false;
    };

    // Items are looked for under `root`, or the whole window's content when there is none.
    explicit ViewDriver(QQuickWindow* window = nullptr, QQuickItem* root = nullptr)
        : m_window(window), m_root(root) {}

    // Drives another window (or looks under another root) from now on.
    void drive(QQuickWindow* window, QQuickItem* root = nullptr) {
        m_window = window;
        m_root = root;
    }
    // The driver's waits move `clock` on (in `steps`) from now on.
    void useClock(ManualClock& clock, VirtualSteps steps = {}) {
        m_clock = &clock;
        m_steps = std::move(steps);
    }
    void setClickHabits(ClickHabits habits) { m_habits = habits; }
    // An item placed over the window (a card on top of the page): while it is shown, names are
    // looked for in it first, as a user sees it before what lies under it.
    void lookFirstUnder(QQuickItem* front) { m_front = front; }

    // The first visible item named `name` under `under` (the driver's root, after the item
    // shown in front, when null), or null.
    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) const {
        if (under) return findVisible(under, name);
        if (m_front && m_front->isVisible())
            if (QQuickItem* found = findVisible(m_front, name)) return found;
        return findVisible(root(), name);
    }
    // The router's entry of the popup `routeName` while it is shown, or null.
    QQuickItem* popup(const QString& routeName) const { return find(popupEntry(routeName)); }
    static QString popupEntry(const QString& routeName) {
        return QStringLiteral("routerEntry_") + routeName;
    }
    QList<QQuickItem*> findAll(const QString& name, QQuickItem* under = nullptr) const {
        return findAllVisible(under ? under : root(), name);
    }
    // The item, which must be shown now: the test fails naming it (and saying whether it is
    // only hidden) when it is not; then null.
    QQuickItem* get(const QString& name, QQuickItem* under = nullptr) const {
        if (QQuickItem* item = find(name, under)) return item;
        const bool hidden = findAny(under ? under : root(), name) != nullptr;
        ADD_FAILURE() << "no visible item \"" << name.toStdString() << "\""
                      << (hidden ? " (it is there, hidden)" : "");
        return nullptr;
    }

    // Waits until `name` is shown (its first item, or null and a failure naming it when it
    // never comes) or gone (whether it went).
    QQuickItem* waitFor(const QString& name) const {
        QQuickItem* item = nullptr;
        if (!waitUntil([&] { return (item = find(name)) != nullptr; }))
            ADD_FAILURE() << "\"" << name.toStdString() << "\" never showed";
        return item;
    }
    bool waitGone(const QString& name) const {
        return waitUntil([&] { return find(name) == nullptr; });
    }
    QQuickItem* waitForPopup(const QString& routeName) const {
        return waitFor(popupEntry(routeName));
    }

    // Lets the window lay itself out (positions and sizes are right only after it polishes).
    void settle() const { EXPECT_TRUE(QQuickTest::qWaitForPolish(m_window)); }

    // A click on `item`, in its middle or at `at` (in its coordinates), through the window once
    // it has laid itself out, as a user's would land on whatever is on top there.
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton,
               QPointF at = QPointF(-1, -1)) const {
        ASSERT_NE(item, nullptr) << "a click on an item that is not there";
        QQuickWindow* window = item->window();
        ASSERT_NE(window, nullptr) << "a click on an item outside any window";
        EXPECT_TRUE(QQuickTest::qWaitForPolish(window));
        if (m_habits.scrollIntoView) scrollIntoView(item);
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(window, button, {}, item->mapToScene(local).toPoint());
        if (m_habits.runUntilIdle) runUntilIdle();
    }
    void click(const QString& name) const { click(get(name)); }
    // A click at a point of the window (beside a dialog, on the dimmed page).
    void clickAt(QPoint scenePoint) const {
        QTest::mouseClick(m_window, Qt::LeftButton, {}, scenePoint);
    }

    // Presses `item` by emitting its signal (`clicked`, `tap`...) without a mouse: for an
    // item a click cannot reach in the offscreen window. A signal taking the mouse event gets
    // none.
    static void press(QQuickItem* item, const char* signal = "clicked") {
        ASSERT_NE(item, nullptr) << "a press on an item that is not there";
        const QMetaObject* meta = item->metaObject();
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.name() != signal || method.parameterCount() > 1) continue;
            if (method.parameterCount() == 0) {
                EXPECT_TRUE(method.invoke(item, Qt::DirectConnection));
                return;
            }
            if (!QByteArray(method.parameterTypeName(0)).endsWith('*')) continue;
            void* noEvent = nullptr;
            EXPECT_TRUE(method.invoke(item, Qt::DirectConnection,
                                      QGenericArgument(method.parameterTypeName(0), &noEvent)));
            return;
        }
        ADD_FAILURE() << item->objectName().toStdString() << " has no " << signal;
    }

    // Scrolls the nearest scrolling parent of `item` until the item is wholly in view, as a
    // user would before pressing it (a popup or page taller than the window).
    void scrollIntoView(QQuickItem* item) const {
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable") || !up->property("interactive").toBool()) continue;
            const QPointF top = item->mapToItem(up, QPointF(0, 0));
            if (top.y() >= 0 && top.y() + item->height() <= up->height()) return;
            auto* content = up->property("contentItem").value<QQuickItem*>();
            const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = up->property("contentHeight").toReal() - up->height();
            up->setProperty("contentY", std::clamp(y + item->height() - up->height(), 0.0, most));
            EXPECT_TRUE(QQuickTest::qWaitForPolish(item->window()));
            return;
        }
    }

    // Key presses carrying `text`, one character each, to the window's focused item.
    void typeText(const QString& text) const {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(m_window, c.toLatin1());
                continue;
            }
            // Beyond ASCII there is no key to name: the press carries the character alone.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_window, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_window, &release);
        }
    }
    // Types into `field` as a user would: clicks its input (the text field inside a
    // TextFieldApp, or the field itself), waits for the focus and types.
    void typeInto(QQuickItem* field, const QString& text) const {
        ASSERT_NE(field, nullptr) << "typing into a field that is not there";
        QQuickItem* input = find(QStringLiteral("textFieldInput"), field);
        if (!input) input = field;
        click(input);
        ASSERT_TRUE(waitUntil([&] { return input->hasActiveFocus(); }))
            << "the field took no focus";
        typeText(text);
    }

    QQuickWindow* drivenWindow() const { return m_window; }
    QQuickItem* root() const {
        return m_root ? m_root : m_window ? m_window->contentItem() : nullptr;
    }

    // The driver's wait: testsupport::pumpUntil, on its clock when it has one.
    bool waitUntil(const std::function<bool()>& done) const {
        return m_clock ? pumpUntil(*m_clock, done, m_steps) : pumpUntil(done);
    }

private:
    QQuickWindow* m_window;
    QQuickItem* m_root;
    QQuickItem* m_front = nullptr;
    ManualClock* m_clock = nullptr;
    VirtualSteps m_steps;
    ClickHabits m_habits;
};

}  // namespace testsupport

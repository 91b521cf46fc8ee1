/*
 * Implements Qt's platform tray classes in memory, so tray code can run without a desktop. Calls
 * from the tray code land in public fields that a test reads, and `click` and `open` emit the
 * signals that drive the code the other way; setters of no interest do nothing. The icon creates
 * the menus and a menu creates its entries, which is what makes the downcasts here valid. Nothing
 * in these classes deletes what they create.
 */
#pragma once

// The platform's tray icon and menus as the tray surface drives them, recorded: what the icon
// shows, the menu's entries as a user would see them, and the clicks a user makes.

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <qpa/qplatformmenu.h>
#include <qpa/qplatformsystemtrayicon.h>

class FakePlatformMenu;

class FakePlatformMenuItem : public QPlatformMenuItem {
public:
    void setText(const QString& value) override { text = value; }
    void setIcon(const QIcon&) override {}
    void setMenu(QPlatformMenu* value) override { menu = value; }
    void setVisible(bool) override {}
    void setIsSeparator(bool value) override { separator = value; }
    void setFont(const QFont&) override {}
    void setRole(MenuRole) override {}
    void setCheckable(bool) override {}
    void setChecked(bool) override {}
    void setShortcut(const QKeySequence&) override {}
    void setEnabled(bool value) override { enabled = value; }
    void setIconSize(int) override {}

    // A click on the entry.
    void click() { Q_EMIT activated(); }

    QString text;
    // Starts enabled, so an entry whose state is never set reads as clickable.
    bool enabled = true;
    bool separator = false;
    // Becomes null by itself when the submenu is destroyed, so a test cannot follow a dangling
    // pointer.
    QPointer<QPlatformMenu> menu;
};

class FakePlatformMenu : public QPlatformMenu {
public:
    // A null `before`, or one that is not in this menu, gives -1 and the entry goes to the end.
    // With entries A and C, inserting B before C finds index 1 and gives A, B, C.
    void insertMenuItem(QPlatformMenuItem* item, QPlatformMenuItem* before) override {
        const qsizetype at = before ? items.indexOf(before) : -1;
        if (at < 0)
            items.append(item);
        else
            items.insert(at, item);
    }
    // Only forgets the entry. The list holds plain pointers, so an entry has to be removed before
    // it is deleted.
    void removeMenuItem(QPlatformMenuItem* item) override { items.removeAll(item); }
    void syncMenuItem(QPlatformMenuItem*) override {}
    void syncSeparatorsCollapsible(bool) override {}
    void setText(const QString& value) override { text = value; }
    void setIcon(const QIcon&) override {}
    void setEnabled(bool value) override { enabled = value; }
    void setVisible(bool) override {}
    // A position outside the list gives null instead of failing.
    QPlatformMenuItem* menuItemAt(int position) const override { return items.value(position); }
    QPlatformMenuItem* menuItemForTag(quintptr tag) const override {
        for (QPlatformMenuItem* item : items)
            if (item->tag() == tag) return item;
        return nullptr;
    }
    QPlatformMenuItem* createMenuItem() const override { return new FakePlatformMenuItem; }
    QPlatformMenu* createSubMenu() const override { return new FakePlatformMenu; }

    // The menu opens: it says so first, as the platform does.
    void open() { Q_EMIT aboutToShow(); }

    // The cast relies on the entries having come from `createMenuItem`; an out-of-range position
    // gives null.
    FakePlatformMenuItem* entry(int position) const {
        return static_cast<FakePlatformMenuItem*>(items.value(position));
    }
    // Looks at this level only, not into submenus, and returns the first match when labels repeat.
    FakePlatformMenuItem* entryLabelled(const QString& label) const {
        for (QPlatformMenuItem* item : items) {
            auto* fake = static_cast<FakePlatformMenuItem*>(item);
            if (fake->text == label) return fake;
        }
        return nullptr;
    }
    // Separators appear as "---", so one comparison checks texts, order and grouping, for example
    // Open, ---, Quit.
    QStringList labels() const {
        QStringList out;
        for (QPlatformMenuItem* item : items) {
            auto* fake = static_cast<FakePlatformMenuItem*>(item);
            out << (fake->separator ? QStringLiteral("---") : fake->text);
        }
        return out;
    }

    QList<QPlatformMenuItem*> items;
    QString text;
    bool enabled = true;
};

class FakePlatformTrayIcon : public QPlatformSystemTrayIcon {
public:
    // Availability is a function asked on each query, so a test can make the tray appear or vanish
    // while the code runs.
    explicit FakePlatformTrayIcon(std::function<bool()> available = [] { return true; })
        : m_available(std::move(available)) {}

    // `inits` keeps counting across `cleanup`, which tells an icon that was shown again from one
    // that stayed up.
    void init() override {
        ++inits;
        shown = true;
    }
    void cleanup() override { shown = false; }
    void updateIcon(const QIcon& value) override {
        icon = value;
        ++iconUpdates;
    }
    void updateToolTip(const QString& value) override { toolTip = value; }
    // Counts repeated calls with the same menu as well; a null menu clears the pointer.
    void updateMenu(QPlatformMenu* value) override {
        menu = static_cast<FakePlatformMenu*>(value);
        ++menuUpdates;
    }
    QRect geometry() const override { return {}; }
    void showMessage(const QString&, const QString&, const QIcon&, MessageIcon, int) override {}
    bool isSystemTrayAvailable() const override { return m_available(); }
    bool supportsMessages() const override { return false; }
    QPlatformMenu* createMenu() const override { return new FakePlatformMenu; }

    // A left click on the icon, and the right click that opens its menu.
    void click() { Q_EMIT activated(Trigger); }

    bool shown = false;
    int inits = 0;
    int iconUpdates = 0;
    int menuUpdates = 0;  // the icon told that its menu changed
    QIcon icon;
    QString toolTip;
    QPointer<FakePlatformMenu> menu;

private:
    std::function<bool()> m_available;
};

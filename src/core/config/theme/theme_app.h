#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One of the app's two themes. The palettes themselves live with the views, keyed by name.
struct ThemeInfo {
    Q_GADGET
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString name MEMBER name)

public:
    int index = 0;
    QString name = QStringLiteral("dark");

    // Two themes are the same theme when their indices match.
    bool operator==(const ThemeInfo& other) const { return index == other.index; }
};

Q_DECLARE_METATYPE(ThemeInfo)

namespace ThemeApp {
// Dark (0) and light (1), in this order.
QList<ThemeInfo> items();
}  // namespace ThemeApp

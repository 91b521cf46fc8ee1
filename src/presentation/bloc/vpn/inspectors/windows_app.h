#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The VPN client that conflicts with the tunnel, as the application inspector reports it.
struct WindowsApp {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString exe MEMBER exe)
    Q_PROPERTY(QByteArray icon MEMBER icon)

public:
    QString name;     // display name (file description, or the executable's name)
    QString exe;      // executable file name
    QByteArray icon;  // PNG image (may be empty)

    // From the inspector's reply: "name", "exe" and "icon" must all be texts, "icon" standard
    // Base64. Throws TypeError otherwise.
    static WindowsApp from(const QVariantMap& map);

    // "WindowsApp(name: <name>, exe: <exe>)"
    QString toString() const;

    bool operator==(const WindowsApp&) const = default;
};

Q_DECLARE_METATYPE(WindowsApp)

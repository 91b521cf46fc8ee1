#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>

#include <QtQml/qqmlregistration.h>

// The way out of the account behind the exit popup's "Exit": forgets the stored account,
// takes this device off the account, reloads what depends on the account for the device alone
// (subscription, servers, split-tunnel rules, traffic), then closes every popup and pushed page
// and shows "/home". The popup owns one instance; when the popup is gone before the reloads
// end, the reloads still finish but nothing is navigated.
class AccountExit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool exiting READ exiting NOTIFY exitingChanged)

public:
    explicit AccountExit(QObject* parent = nullptr);

    // Set from the press until the flow ends; a press meanwhile does nothing.
    bool exiting() const { return m_exiting; }

    // Starts the exit unless one is under way.
    Q_INVOKABLE void exit();
    // The exit itself, for callers that await it. Never throws.
    QCoro::Task<> run();

Q_SIGNALS:
    void exitingChanged();

private:
    void setExiting(bool value);

    bool m_exiting = false;
};

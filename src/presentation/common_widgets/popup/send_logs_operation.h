#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// "Send logs" of the error popups: sends the app's log file to support behind a leading line
// and, when the popup is still shown afterwards, lets it close and shows the result popup.
//
//     SendLogsOperation { id: sendLogs; view: root; onFinished: root.closeRequested(undefined) }
//     ButtonMain { isLoading: sendLogs.sending; pressedAction: () => sendLogs.send("TAG") }
//
// `sending` is set before the send starts, so the button turns into its ring at once and a
// second press finds it busy. A popup that has left the window meanwhile (a click outside) gets
// nothing further: no signal, no result popup.
class SendLogsOperation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit SendLogsOperation(QObject* parent = nullptr);

    bool sending() const { return m_sending; }
    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);

    // Sends the logs with `text` in front; does nothing while a send runs.
    Q_INVOKABLE void send(const QString& text);

Q_SIGNALS:
    void sendingChanged();
    void viewChanged();
    // The send has ended and the popup is still shown: it closes itself now; the result popup
    // follows right after.
    void finished();

private:
    QCoro::Task<> run(QString text);
    bool isShown() const;
    void setSending(bool sending);

    QPointer<QQuickItem> m_view;
    bool m_sending = false;
};

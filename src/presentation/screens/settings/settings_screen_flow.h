#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AdaptiveScreenCubit;
class AppRouter;
class ChatCubit;
class SpeedtestCubit;

// The settings screen's two reactions. Leaving the support chat: when the settings pane stops
// showing the chat, the chat is told once that the user left. A failed speed test: when the
// error flag rises, the test's popup (if any) closes and the pane goes back to its default; the
// view then shows the send error with its retry (`speedtestFailed`). Both act only on changes
// seen while the screen exists, never on the state found when it appears.
//
// The view creates it as `SettingsScreenFlow {}`; the holders come from the locator then.
class SettingsScreenFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    struct Holders {
        AdaptiveScreenCubit& adaptiveScreen;
        SpeedtestCubit& speedtest;
        ChatCubit& chat;
        AppRouter& router;
    };

    explicit SettingsScreenFlow(QObject* parent = nullptr);
    SettingsScreenFlow(Holders holders, QObject* parent = nullptr);

    // The send-error pane's retry: the speed test again, only while its error still stands.
    Q_INVOKABLE void retrySpeedtest();

Q_SIGNALS:
    // The chat was just told that the user left it.
    void chatLeft();
    // The popup is closed and the pane reset: show the send error with a retry.
    void speedtestFailed();

private:
    void attach();
    void onPaneChanged();
    void onSpeedtestChanged();

    std::optional<Holders> m_holders;
    QString m_lastPane;
    bool m_lastSpeedtestError = false;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/clipboard/clipboard_state.h"
#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

// The system clipboard's plain text.
class ClipboardAccess {
public:
    virtual ~ClipboardAccess() = default;
    virtual std::optional<QString> text() = 0;
    virtual void setText(const QString& text) = 0;

    // The GUI application's clipboard; none without a GUI application.
    static std::unique_ptr<ClipboardAccess> system();
};

// Takes a six-digit sign-in code from the clipboard when the user comes back to the app on the
// code screen, and empties the clipboard so the code is used once.
//
// The locator makes a new one on every request; views share the app root's one, which is also
// what the QML singleton answers.
class ClipboardCubit : public CUBIT_BASE(ClipboardState) {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ClipboardState state READ state NOTIFY stateChanged)

public:
    static inline const QString kAuthRoute = QStringLiteral("/auth");

    // The app root's instance, owned by the locator; null (and logged) without one.
    static ClipboardCubit* create(QQmlEngine* engine, QJSEngine*);

    // `currentLocation` answers the router's current location.
    ClipboardCubit(std::unique_ptr<ClipboardAccess> clipboard,
                   std::function<QString()> currentLocation, QObject* parent = nullptr);

    // The app came back to the foreground (or went away, when `resumed` is false).
    void didChangeAppLifecycleState(bool resumed);
    QCoro::Task<> pasteText();
    // The code boxes pass the digits of a multi-digit paste, and an empty list once used.
    Q_INVOKABLE void updateText(QStringList texts);

private:
    std::unique_ptr<ClipboardAccess> m_clipboard;
    std::function<QString()> m_currentLocation;
};

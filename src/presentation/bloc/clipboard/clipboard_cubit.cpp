/*
 * Turns a return to the foreground on the code screen into a state with six one-digit texts. The
 * application state signal leads to didChangeAppLifecycleState, which checks the route and starts
 * pasteText as a detached task. That task reads through ClipboardAccess, checks the text, empties
 * the clipboard and only then emits. updateText is the other way in and takes its list unchecked.
 */
#include "presentation/bloc/clipboard/clipboard_cubit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QRegularExpression>

#include "core/utils/async/detached.h"
#include "zodo_vpn/bloc_providers.h"

namespace {

class SystemClipboard : public ClipboardAccess {
public:
    std::optional<QString> text() override {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return std::nullopt;
        const QString text = clipboard->text(QClipboard::Clipboard);
        // A null string is answered as none, while an empty one passes through; pasteText turns
        // down both.
        return text.isNull() ? std::nullopt : std::optional<QString>(text);
    }
    void setText(const QString& text) override {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text, QClipboard::Clipboard);
    }
};

}  // namespace

std::unique_ptr<ClipboardAccess> ClipboardAccess::system() {
    // Without a GUI application there is no clipboard to reach; a cubit given this null returns
    // from pasteText at once.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return std::make_unique<SystemClipboard>();
}

ClipboardCubit* ClipboardCubit::create(QQmlEngine*, QJSEngine*) {
    // A failure must not cross the engine; QML then reports the singleton as null.
    try {
        ClipboardCubit& instance = BlocProviders::clipboardCubit();
        // The QML engine would otherwise take ownership of the object and delete it, although the
        // locator owns it.
        QQmlEngine::setObjectOwnership(&instance, QQmlEngine::CppOwnership);
        return &instance;
    } catch (const std::exception& e) {
        qCritical("QML singleton unavailable: %s", e.what());
        return nullptr;
    }
}

ClipboardCubit::ClipboardCubit(std::unique_ptr<ClipboardAccess> clipboard,
                               std::function<QString()> currentLocation, QObject* parent)
    : Cubit(QStringLiteral("ClipboardCubit"), ClipboardState{}, parent),
      m_clipboard(std::move(clipboard)),
      m_currentLocation(std::move(currentLocation)) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState appState) {
                    didChangeAppLifecycleState(appState == Qt::ApplicationActive);
                });
}

void ClipboardCubit::didChangeAppLifecycleState(bool resumed) {
    // A failing look at the route or the clipboard is of no interest to anybody.
    try {
        if (!resumed || !m_currentLocation || m_currentLocation() != kAuthRoute) return;
        runDetached(pasteText(), QStringLiteral("clipboard_cubit pasteText"));
    } catch (...) {
    }
}

QCoro::Task<> ClipboardCubit::pasteText() {
    if (!m_clipboard) co_return;
    std::optional<QString> text;
    try {
        text = m_clipboard->text();
    } catch (...) {
        co_return;  // an unreadable clipboard holds no code
    }
    // Exactly six ASCII digits: no blanks, no line break, nothing else.
    static const QRegularExpression sixDigits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    // The anchored pattern must cover the whole text: "123456" passes, "12345 6" and "123456" with
    // a line break do not.
    if (!text || text->isEmpty() || !sixDigits.match(*text).hasMatch()) co_return;
    QStringList digits;
    for (const QChar digit : *text) digits << QString(digit);
    if (digits.size() != 6) co_return;
    // The code is used once.
    try {
        m_clipboard->setText(QString());
    } catch (...) {
        // A code that could not be removed is not published, since the next return to the app
        // could take it again.
        co_return;
    }
    // emit skips an equal state, so the same code twice in a row signals nothing unless updateText
    // replaced the state in between.
    emit(ClipboardState::loaded(digits));
}

void ClipboardCubit::updateText(QStringList texts) {
    emit(ClipboardState::loaded(std::move(texts)));
}

#include "moc_clipboard_cubit.cpp"

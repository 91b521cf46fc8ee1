#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/clipboard/clipboard_state.h"

class AuthCubit;
class ClipboardCubit;

// What several characters arriving in one code box mean.
struct CodePaste {
    bool isPaste = false;  // false: treat the edit as typing
    int firstBox = 0;      // where the characters go, one per box
    QStringList characters;

    // `digits` (only digits) arriving in box `index`: fewer than 3 is typing; fewer than 6 fill
    // from that box on; 6 or more put their last 6 into the boxes from the first.
    static CodePaste plan(const QString& digits, int index);
};

// The six code boxes' behaviour: typing, deleting, pasting and the code found on the clipboard.
// The boxes show the sign-in holder's six code texts (one blank when empty); this object turns
// each edit into writes to them, says where the focus goes and sends the code when due.
class TokenEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int kCodeLength = 6;
    // At most this many characters of one edit are taken (a full code typed over a blank).
    static constexpr int kMaxInput = 7;

    // Without holders the locator's are used.
    explicit TokenEntry(QObject* parent = nullptr);
    TokenEntry(AuthCubit& auth, ClipboardCubit& clipboard, QObject* parent = nullptr);

    // What the user reads under the boxes after a failed check, in the user's language: the
    // holder's error is the backend's or the repository's English text, which stays in the log.
    static QString codeErrorText(const QString& failure, bool russian);
    Q_INVOKABLE QString errorText(const QString& failure, bool russian) const {
        return codeErrorText(failure, russian);
    }

    // Box `index` went from `previousText` to `newText` by the user's edit.
    Q_INVOKABLE void edit(int index, const QString& previousText, const QString& newText);

Q_SIGNALS:
    // Move the keyboard focus to box `index`; kCodeLength means past the last box.
    void focusRequested(int index);

private:
    void attach(AuthCubit* auth, ClipboardCubit* clipboard);
    void onClipboardChanged();
    bool takePaste(int index, const QString& digits);
    bool isCodeFilled() const;
    void clearClipboardCode();
    void submit();

    QPointer<AuthCubit> m_auth;
    QPointer<ClipboardCubit> m_clipboard;
    ClipboardState m_lastClipboard;
};

/*
 * Turns edits of the code boxes, and codes found on the clipboard, into writes to the auth holder,
 * focus moves and a submission. An edit is reduced to its digits and then handled as a deletion, a
 * paste or a typed digit, in that order. Clipboard codes take a separate path, which compares each
 * new state with the last one seen. Both paths empty the clipboard holder before submitting, and
 * without an auth holder both do nothing.
 */
#include "presentation/screens/auth/widgets/token_entry.h"

#include <algorithm>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "zodo_vpn/bloc_providers.h"

namespace {

// The state must hold exactly six texts of one digit each. The range check admits only ASCII 0 to
// 9, whereas QChar::isDigit would also pass digits of other scripts.
bool isSixDigitCode(const ClipboardState& state) {
    return state.isLoaded && state.texts.size() == TokenEntry::kCodeLength &&
           std::all_of(state.texts.begin(), state.texts.end(), [](const QString& text) {
               return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
           });
}

QString onlyDigits(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9') digits.append(c);
    return digits;
}

}  // namespace

CodePaste CodePaste::plan(const QString& digits, int index) {
    const qsizetype n = digits.size();
    // Two digits must still be typing: a new digit beside the one already in the box arrives as
    // two characters.
    if (n < 3) return {};
    QStringList characters;
    // In box 2, "1234" is kept whole and starts at box 2; "1234567" is cut to "234567" and starts
    // at box 0 whatever the index.
    const QString taken =
        n < TokenEntry::kCodeLength ? digits : digits.right(TokenEntry::kCodeLength);
    for (QChar c : taken) characters.append(QString(c));
    return {true, n < TokenEntry::kCodeLength ? index : 0, characters};
}

TokenEntry::TokenEntry(QObject* parent) : QObject(parent) {
    AuthCubit* auth = nullptr;
    ClipboardCubit* clipboard = nullptr;
    // The auth holder is fetched first, so if only the clipboard lookup throws, typing still works
    // and just the clipboard watch is missing.
    try {
        auth = &sl.get<AuthCubit>();
        clipboard = &BlocProviders::clipboardCubit();
    } catch (...) {
        // A stand-alone view without the holders: edits change nothing.
    }
    attach(auth, clipboard);
}

TokenEntry::TokenEntry(AuthCubit& auth, ClipboardCubit& clipboard, QObject* parent)
    : QObject(parent) {
    attach(&auth, &clipboard);
}

void TokenEntry::attach(AuthCubit* auth, ClipboardCubit* clipboard) {
    m_auth = auth;
    m_clipboard = clipboard;
    if (!clipboard) return;
    // Only codes found from now on count: the state found on attaching is the "before".
    m_lastClipboard = clipboard->state();
    connect(clipboard, &ClipboardCubit::stateChanged, this, &TokenEntry::onClipboardChanged);
}

void TokenEntry::onClipboardChanged() {
    if (!m_clipboard || !m_auth) return;
    const ClipboardState previous = m_lastClipboard;
    // Stored before the early return below, so that states without a code also become the "before"
    // of the next change.
    m_lastClipboard = m_clipboard->state();
    // Only a step from no code to a code counts; a further state change with a code still there
    // does not submit again.
    if (!isSixDigitCode(m_lastClipboard) || isSixDigitCode(previous)) return;
    const QStringList digits = m_lastClipboard.texts;
    m_auth->handlePasteCode(digits);
    // Used once: a later code found on the clipboard must count as new again.
    clearClipboardCode();
    submit();
}

void TokenEntry::edit(int index, const QString& previousText, const QString& newText) {
    if (!m_auth || index < 0 || index >= kCodeLength) return;
    // A deletion in a box that held only its blank placeholder.
    const bool wasEmpty = previousText.trimmed().isEmpty() && newText.isEmpty();
    // Filtering comes before the cap, so separators use up none of it: "123-456" gives "123456".
    // From "12345678" the cap leaves "1234567", of which a paste then takes "234567".
    const QString digits = onlyDigits(newText).left(kMaxInput);

    if (digits.isEmpty()) {
        m_auth->updateCodeDigit(QStringLiteral(" "), index);
        // Backspace in blank box 3 also blanks box 2 and moves there. Deleting a digit, or typing
        // a letter, blanks only the box itself and leaves the focus alone.
        if (wasEmpty && index > 0) {
            m_auth->updateCodeDigit(QStringLiteral(" "), index - 1);
            Q_EMIT focusRequested(index - 1);
        }
        return;
    }
    // Must run before the typing step, which would keep only the last digit of a paste.
    if (takePaste(index, digits)) return;

    // Typing over a digit replaces it.
    m_auth->updateCodeDigit(digits.right(1), index);
    if (index < kCodeLength - 1) {
        Q_EMIT focusRequested(index + 1);
        return;
    }
    // The last box sends the code, even with a blank box before it.
    clearClipboardCode();
    submit();
}

bool TokenEntry::takePaste(int index, const QString& digits) {
    const CodePaste paste = CodePaste::plan(digits, index);
    if (!paste.isPaste) return false;
    int placed = 0;
    for (const QString& character : paste.characters) {
        const int box = paste.firstBox + placed;
        // Digits beyond the last box are dropped: "123" arriving in box 4 fills boxes 4 and 5, and
        // the focus request is then min(4 + 2, 6) = 6.
        if (box >= kCodeLength) break;
        m_auth->updateCodeDigit(character, box);
        ++placed;
    }
    clearClipboardCode();
    // Unlike typing in the last box, a paste submits only when no box is left blank.
    if (isCodeFilled()) {
        submit();
    } else {
        Q_EMIT focusRequested(std::min(index + placed, kCodeLength));
    }
    return true;
}

// Reads m_auth unchecked, as does submit(); their callers have tested it first.
bool TokenEntry::isCodeFilled() const {
    const QStringList digits = m_auth->codeDigits();
    return std::none_of(digits.begin(), digits.end(),
                        [](const QString& text) { return text.trimmed().isEmpty(); });
}

void TokenEntry::clearClipboardCode() {
    if (m_clipboard) m_clipboard->updateText({});
}

void TokenEntry::submit() {
    runDetached(m_auth->submitVerification(),
                QStringLiteral("token_field submitVerification error: "));
}

// The comparison is exact, so a failure with different wording or letter case gets the general
// "could not check" text.
QString TokenEntry::codeErrorText(const QString& failure, bool russian) {
    // The texts the sign-in repository fails with when the backend refuses the code.
    const bool refused = failure == u"Invalid token or validation error" ||
                         failure == u"Invalid verification code" || failure == u"Invalid token";
    if (refused)
        return russian ? QStringLiteral("Неверный код. Проверьте его и введите ещё раз.")
                       : QStringLiteral("Invalid code. Check it and enter it again.");
    return russian ? QStringLiteral("Не удалось проверить код. Попробуйте ещё раз.")
                   : QStringLiteral("Could not check the code. Please try again.");
}

#include "moc_token_entry.cpp"

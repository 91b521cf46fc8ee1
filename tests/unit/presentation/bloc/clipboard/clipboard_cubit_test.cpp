/*
 * Drives ClipboardCubit with a clipboard and a route the test controls, and checks when returning
 * to the foreground turns copied text into code digits. The fake clipboard works on a variable of
 * the test, so the same variable supplies the text and shows whether the cubit wrote to it. Direct
 * edits and a direct paste are checked as well.
 */
#include "presentation/bloc/clipboard/clipboard_cubit.h"

#include <gtest/gtest.h>

#include "await_task.h"

namespace {

class FakeClipboard : public ClipboardAccess {
public:
    // Holds a pointer it does not own: the variable must outlive the cubit that owns this fake, so
    // the tests declare it before the cubit.
    explicit FakeClipboard(std::optional<QString>* content) : m_content(content) {}
    std::optional<QString> text() override { return *m_content; }
    void setText(const QString& text) override { *m_content = text; }

private:
    std::optional<QString>* m_content;
};

TEST(ClipboardCubitTest, ASixDigitCodeIsTakenOnlyWhenTheAppResumesOnTheCodeScreen) {
    // Only the first row meets all conditions; the others each break one. The line break row
    // catches a pattern ending in $, which also matches before a final newline, and the
    // Arabic-Indic row catches QChar::isDigit, which accepts those digits.
    const struct {
        const char* name;
        std::optional<QString> content;
        QString route;
        bool resumed;
        bool taken;
    } cases[] = {
        {"six digits on /auth", "123456", "/auth", true, true},
        {"five digits", "12345", "/auth", true, false},
        {"seven digits", "1234567", "/auth", true, false},
        {"a blank among them", "123 456", "/auth", true, false},
        {"a trailing line break", "123456\n", "/auth", true, false},
        {"Arabic-Indic digits", QString::fromUtf8("١٢٣٤٥٦"), "/auth", true, false},
        {"letters", "12a456", "/auth", true, false},
        {"empty clipboard", "", "/auth", true, false},
        {"no text at all", std::nullopt, "/auth", true, false},
        {"another route", "123456", "/settings", true, false},
        {"a sub-route of sign-in", "123456", "/auth/code", true, false},
        {"going to the background", "123456", "/auth", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QString> content = c.content;
        QString route = c.route;
        ClipboardCubit cubit(std::make_unique<FakeClipboard>(&content), [&route] { return route; });

        cubit.didChangeAppLifecycleState(c.resumed);

        EXPECT_EQ(cubit.state().isLoaded, c.taken);
        if (c.taken) {
            EXPECT_EQ(cubit.state().texts, (QStringList{"1", "2", "3", "4", "5", "6"}));
            EXPECT_EQ(content, QString());  // consumed
        } else {
            // A refused text stays as it was, and no text stays distinct from an empty one.
            EXPECT_EQ(content, c.content);
        }
    }
}

TEST(ClipboardCubitTest, CodeBoxesReplaceTheTextsAndAFailingLocationIsIgnored) {
    std::optional<QString> content = QStringLiteral("654321");
    ClipboardCubit cubit(std::make_unique<FakeClipboard>(&content),
                         []() -> QString { throw std::runtime_error("no router yet"); });
    EXPECT_NO_THROW(cubit.didChangeAppLifecycleState(true));
    EXPECT_FALSE(cubit.state().isLoaded);

    cubit.updateText({"9", "8"});
    EXPECT_EQ(cubit.state(), ClipboardState::loaded({"9", "8"}));
    cubit.updateText({});
    EXPECT_EQ(cubit.state(), ClipboardState::loaded({}));

    // The holder also pastes when asked directly.
    testsupport::awaitTask(cubit.pasteText());
    // The digits come from the original 654321, so the failed resume left the clipboard alone, and
    // a direct paste works although the location callback still throws.
    EXPECT_EQ(cubit.state().texts, (QStringList{"6", "5", "4", "3", "2", "1"}));
}

}  // namespace

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <cmath>

#include "contrast.h"
#include "core/config/di/service_locator.h"
#include "kit_fixture.h"

namespace {

class TextFieldAppTest : public testsupport::KitFixture {
protected:
    QQuickItem* field(const QByteArray& props) {
        return place("import QtQuick\nimport VoveZaz\nTextFieldApp { property var reported: []; " +
                     props + " }");
    }
};

TEST_F(TextFieldAppTest, InnerPaddingFollowsLinesAndThePaddingsGiven) {
    const struct {
        QByteArray props;
        qreal vertical;
        qreal horizontal;
    } cases[] = {
        {"", 8, 16},
        {"verticalPadding: 4", 4, 16},
        {"maxLines: 3; verticalPadding: 4", 16, 16},
        {"maxLines: 1", 16, 16},
        {"horizontalPadding: 24; verticalPadding: 12", 12, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.props.constData());
        QQuickItem* item = field(c.props);
        ASSERT_NE(item, nullptr);
        QQuickItem* input = find(item, "textFieldInput");
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->property("topPadding").toReal(), c.vertical);
        EXPECT_EQ(input->property("bottomPadding").toReal(), c.vertical);
        EXPECT_EQ(input->property("leftPadding").toReal(), c.horizontal);
        drop(item);
    }

    // Three lines make the input three lines high; one line does not wrap.
    QQuickItem* single = field("");
    QQuickItem* triple = field("maxLines: 3");
    const qreal singleInner = find(single, "textFieldInput")->height() - 16;
    const qreal tripleInner = find(triple, "textFieldInput")->height() - 32;
    EXPECT_NEAR(tripleInner, singleInner * 3, singleInner);
}

// The caret of a focused field at its start stands in the padding, clear of the first letter
// (of the prompt or of the text), in a line and in a text area.
TEST_F(TextFieldAppTest, TheCaretAtTheStartLeavesTheFirstLetterClear) {
    for (const char* props :
         {"hintText: \"Search\"", "text: \"Whatever\"", "maxLines: 3; hintText: \"Search\"",
          "maxLines: 3; text: \"Whatever\""}) {
        SCOPED_TRACE(props);
        QQuickItem* item = field(props);
        ASSERT_NE(item, nullptr);
        QQuickItem* input = find(item, "textFieldInput");
        ASSERT_NE(input, nullptr);
        input->forceActiveFocus();
        input->setProperty("cursorPosition", 0);
        QQuickItem* bar = nullptr;
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            bar = find(input, "textCaretBar");
            return shown(bar);
        })) << "no caret shows";
        const qreal right = bar->mapToItem(input, QPointF(bar->width(), 0)).x();
        // The first letter starts at the left padding.
        EXPECT_LE(right, input->property("leftPadding").toReal() - 1);
        EXPECT_GT(bar->width(), 0);
        EXPECT_GT(bar->height(), 10);
        drop(item);
    }
}

TEST_F(TextFieldAppTest, SuffixReplacesTheClearIconWhichShowsOnlyWhileFocusedAndClears) {
    QQuickItem* withSuffix = field(
        "showClearButton: true; text: \"abc\"; "
        "suffix: Component { Rectangle { objectName: \"send\"; width: 24; height: 24 } }");
    ASSERT_NE(withSuffix, nullptr);
    find(withSuffix, "textFieldInput")->forceActiveFocus();
    EXPECT_TRUE(shown(find(withSuffix, "send")));
    EXPECT_FALSE(shown(find(withSuffix, "textFieldClear")));
    drop(withSuffix);

    QQuickItem* item = field(
        "showClearButton: true; text: \"abc\"; changedAction: t => { reported.push(t); text = t }");
    ASSERT_NE(item, nullptr);
    QQuickItem* input = find(item, "textFieldInput");
    EXPECT_FALSE(shown(find(item, "textFieldClear")));
    input->forceActiveFocus();
    ASSERT_TRUE(shown(find(item, "textFieldClear")));
    click(find(item, "textFieldClear"));
    EXPECT_EQ(input->property("text").toString(), QString());
    EXPECT_EQ(item->property("reported").toList(), QVariantList{QString()});
    // The field keeps the focus, so the icon stays.
    EXPECT_TRUE(input->hasActiveFocus());
}

TEST_F(TextFieldAppTest, ReachedLengthRefusesFurtherCharactersInOneAndSeveralLines) {
    for (const char* lines : {"", "maxLines: 4; "}) {
        SCOPED_TRACE(lines);
        QQuickItem* item =
            field(QByteArray(lines) + "maxLength: 5; changedAction: t => reported.push(t)");
        ASSERT_NE(item, nullptr);
        QQuickItem* input = find(item, "textFieldInput");
        input->forceActiveFocus();
        typeText("1234567");
        EXPECT_EQ(input->property("text").toString(), QStringLiteral("12345"));
        EXPECT_EQ(item->property("reported").toList().last().toString(), QStringLiteral("12345"));
        drop(item);
    }
}

TEST_F(TextFieldAppTest, EnterSubmitsOneLineAlwaysAndSeveralLinesOnlyWithAnInputAction) {
    const struct {
        QByteArray props;
        bool submits;
    } cases[] = {
        {"", true},
        {"maxLines: 3", false},
        {"maxLines: 3; textInputAction: \"send\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.props.constData());
        QQuickItem* item = field(c.props + "; submittedAction: t => reported.push(t)");
        ASSERT_NE(item, nullptr);
        find(item, "textFieldInput")->forceActiveFocus();
        typeText("hi");
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(item->property("reported").toList(),
                  c.submits ? QVariantList{QStringLiteral("hi")} : QVariantList{});
        drop(item);
    }
}

// An empty field must not look filled in: in both themes, focused or not, the prompt is drawn
// muted, clearly apart from typed text, yet still readable on the field.
TEST_F(TextFieldAppTest, ThePromptIsMutedInBothThemesFocusedOrNot) {
    using testsupport::contrast;
    for (const bool light : {false, true}) {
        if (light) useLightTheme();
        for (const char* lines : {"", "maxLines: 3; "}) {
            QQuickItem* item = field(QByteArray(lines) + "hintText: \"Your feedback\"");
            ASSERT_NE(item, nullptr);
            QQuickItem* input = find(item, "textFieldInput");
            const QColor fill = sl.get<AppTheme>().theme().primaryColor;
            for (const bool focused : {false, true}) {
                SCOPED_TRACE(std::string(light ? "light" : "dark") + (*lines ? " area" : " line") +
                             (focused ? " focused" : ""));
                if (focused) input->forceActiveFocus();
                const QColor typed = colorOf(input, "color");
                const QColor prompt = colorOf(input, "placeholderTextColor");
                // Typed text stands out from the prompt, and the prompt from the field.
                EXPECT_GE(contrast(typed, fill) / contrast(prompt, fill), 1.4);
                EXPECT_GE(contrast(prompt, fill), 4.0);
            }
            drop(item);
        }
    }
}

// A field of several lines shows a hint longer than its width whole, wrapped over its lines (a
// one-line field keeps it to its one line). The hint is whatever visible text reads it.
TEST_F(TextFieldAppTest, ASeveralLineFieldWrapsItsHint) {
    const QString hint = QStringLiteral("Поделитесь своим впечатлением о работе приложения");
    QQuickItem* item = field("width: 200; maxLines: 3; hintText: \"" + hint.toUtf8() + "\"");
    ASSERT_NE(item, nullptr);
    QQuickItem* shown = nullptr;
    for (QQuickItem* text : find(item, "textFieldInput")->findChildren<QQuickItem*>())
        if (text->isVisible() && text->property("text").toString() == hint) shown = text;
    ASSERT_NE(shown, nullptr) << "no text shows the hint";
    // Whole: its lines fit the field's (a line of the face is a fraction of a pixel taller
    // than the field counts it).
    EXPECT_LE(shown->property("contentHeight").toReal(), shown->height() + 0.5);
    EXPECT_LE(shown->property("contentWidth").toReal(), shown->width());
    EXPECT_GT(shown->property("lineCount").toInt(), 1);
    drop(item);
}

}  // namespace

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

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
        type("1234567");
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
        type("hi");
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(item->property("reported").toList(),
                  c.submits ? QVariantList{QStringLiteral("hi")} : QVariantList{});
        drop(item);
    }
}

}  // namespace

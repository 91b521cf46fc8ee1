#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include "kit_fixture.h"

namespace {

class ListTilesTest : public testsupport::KitFixture {
protected:
    QQuickItem* tile(const QByteArray& type, const QByteArray& props) {
        return place("import QtQuick\nimport VoveZaz\n" + type +
                     " { property var reported: []; title: \"Title\"; subtitle: \"Sub\"; " + props +
                     " }");
    }
    static QVariantList reported(QQuickItem* tile) { return tile->property("reported").toList(); }
};

TEST_F(ListTilesTest, CheckboxReportsTheOppositeAndShowsOnlyWhatTheCallerPasses) {
    QQuickItem* box =
        tile("ListTileCheckbox", "value: false; changedAction: v => reported.push(v)");
    ASSERT_NE(box, nullptr);
    QQuickItem* dot = find(box, "listTileCheckboxDot");
    ASSERT_NE(dot, nullptr);

    click(find(box, "listTileTitle"));
    EXPECT_EQ(reported(box), QVariantList{true});
    EXPECT_FALSE(dot->isVisible()) << "the tile keeps no state of its own";

    box->setProperty("value", true);
    EXPECT_TRUE(dot->isVisible());
    // Clicking the mark itself is a tap on the tile as well.
    click(find(box, "listTileCheckboxMark"));
    EXPECT_EQ(reported(box), (QVariantList{true, false}));

    // The keyboard does what a tap does.
    box->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(reported(box), (QVariantList{true, false, false}));

    // Round marks are circles, the inner dot too.
    box->setProperty("isRound", true);
    EXPECT_EQ(find(box, "listTileCheckboxMark")->property("radius").toReal(), 24);
    EXPECT_EQ(dot->property("radius").toReal(), 24);
}

TEST_F(ListTilesTest, SwitchReportsTheOppositeOfItsValueFromTheRowAndFromTheSwitch) {
    QQuickItem* row = tile("ListTileSwitch", "value: true; changedAction: v => reported.push(v)");
    ASSERT_NE(row, nullptr);
    QQuickItem* control = find(row, "listTileSwitchControl");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->property("checked").toBool());

    click(find(row, "listTileTitle"));
    click(control);
    EXPECT_EQ(reported(row), (QVariantList{false, false}));
    // Still what the caller passed until it passes something else.
    EXPECT_TRUE(control->property("checked").toBool());
    row->setProperty("value", false);
    EXPECT_FALSE(control->property("checked").toBool());
    click(control);
    EXPECT_EQ(reported(row), (QVariantList{false, false, true}));
}

// On fills the track in the foreground colour (as a ticked checkbox fills its mark) and off
// leaves it empty, in both themes, so the two states never read the wrong way round.
TEST_F(ListTilesTest, SwitchFillsItsTrackOnlyWhenOn) {
    const QColor dark = QColor::fromRgba(0xFF1E2025);
    const QColor light = QColor::fromRgba(0xFFFDFDFD);
    const struct {
        bool lightTheme;
        bool value;
        QColor track;
        QColor thumb;
    } cases[] = {
        {false, false, dark, light},
        {false, true, light, dark},
        {true, false, light, dark},
        {true, true, dark, light},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lightTheme ? "light" : "dark") + (c.value ? " on" : " off"));
        if (c.lightTheme) useLightTheme();
        QQuickItem* row = tile("ListTileSwitch", c.value ? "value: true" : "value: false");
        ASSERT_NE(row, nullptr);
        QQuickItem* track = find(row, "listTileSwitchControl");
        QQuickItem* thumb = find(row, "listTileSwitchThumb");
        EXPECT_EQ(colorOf(track, "color"), c.track);
        EXPECT_EQ(colorOf(thumb, "color"), c.thumb);
        // The thumb sits at the end of its state, and grows when on: the grown thumb is wider
        // than the gap its end leaves to the middle, so on puts its centre past the middle.
        if (c.value)
            EXPECT_GT(thumb->x() + thumb->width() / 2, track->width() / 2);
        else
            EXPECT_LT(thumb->x() + thumb->width(), track->width() / 2);
        EXPECT_EQ(thumb->width(), c.value ? 24 : 16);
        drop(row);
    }
}

TEST_F(ListTilesTest, ButtonTileWithoutActionHasNoTrailingAndIgnoresTaps) {
    QQuickItem* bare =
        tile("ListTileButton", "buttonText: \"Go\"; iconPath: \"assets/icons/close.svg\"");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(find(bare, "listTileButtonIcon"), nullptr);
    EXPECT_EQ(find(bare, "listTileButtonButton"), nullptr);
    EXPECT_FALSE(bare->property("activeFocusOnTab").toBool());
    click(find(bare, "listTileTitle"));  // nothing to run, nothing breaks
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    drop(bare);

    // With an action: an icon button when an icon is given, else the text button; the row
    // runs the action too.
    const struct {
        QByteArray props;
        const char* shownPart;
        const char* absentPart;
    } cases[] = {
        {"iconPath: \"assets/icons/close.svg\"", "listTileButtonIcon", "listTileButtonButton"},
        {"buttonText: \"Connect\"", "listTileButtonButton", "listTileButtonIcon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.props.constData());
        QQuickItem* row =
            tile("ListTileButton", c.props + "; pressedAction: () => reported.push(1)");
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(shown(find(row, c.shownPart)));
        EXPECT_EQ(find(row, c.absentPart), nullptr);
        click(find(row, "listTileTitle"));
        click(find(row, c.shownPart));
        EXPECT_EQ(reported(row).size(), 2);
        drop(row);
    }
}

TEST_F(ListTilesTest, ExpansionTileFollowsTheOwnersFlagAndReportsTheUsersToggles) {
    QQuickItem* section = place(R"(
        import QtQuick
        import VoveZaz
        ExpansionTileApp {
            property int changes: 0
            title: "Question"
            isExpanded: true
            expansionChangedAction: () => changes++
            Rectangle { objectName: "answer"; width: 100; height: 60 }
        }
    )");
    ASSERT_NE(section, nullptr);
    QQuickItem* answer = find(section, "answer");
    EXPECT_TRUE(answer->isVisible());

    // The owner closes it: it closes at once.
    section->setProperty("isExpanded", false);
    EXPECT_FALSE(answer->isVisible());

    // The user opens it: reported without the state; the owner's flag decides from then on.
    click(find(section, "expansionTileTitle"));
    EXPECT_EQ(section->property("changes").toInt(), 1);
    EXPECT_TRUE(answer->isVisible());
    section->setProperty("isExpanded", true);
    section->setProperty("isExpanded", false);
    EXPECT_FALSE(answer->isVisible());
}

}  // namespace

/*
 * Shows kit controls in a window and checks what tapping them sets off and how the layout helpers
 * place and size their children. Taps are followed to their effect outside the control: a counter
 * in the QML, a link handed to the launcher, a popup request or a change of the adaptive screen's
 * state. The fixture registers the services behind these effects and records links and popups in
 * lists, which a test clears when it runs several cases. Layout tests change a property, let the
 * window settle and then read the geometry.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include "core/utils/services/platform.h"
#include "core/utils/services/popup_requester.h"
#include "function_link_launcher.h"
#include "kit_fixture.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/router/popup_names.h"

namespace {

using testsupport::KitFixture;

class KitActionsTest : public KitFixture {
protected:
    KitActionsTest() {
        sl.registerSingleton(std::make_unique<Platform>(nullptr));
        // The locator owns the requester; this pointer only borrows it.
        popups = &sl.registerSingleton(std::make_unique<PopupRequester>(nullptr));
        // Stands in for the app root's popup host: records what was asked for and closes it.
        QObject::connect(popups, &PopupRequester::popupRequested, popups,
                         [this](const PopupRequest& request) {
                             requested.append(request);
                             // Recorded first and then closed by its id within the same signal, so
                             // no request stays open while a test goes on.
                             popups->popupClosed(request.id);
                         });
        // Answers that the link was opened, so the control sees a success while nothing leaves the
        // test.
        launcher.onLaunch = [this](const QUrl& url) {
            launched.append(url);
            return true;
        };
        seams.use<LinkLauncher>(launcher);
    }

    PopupRequester* popups = nullptr;
    QList<PopupRequest> requested;
    testsupport::FunctionLinkLauncher launcher;
    QList<QUrl> launched;
};

TEST_F(KitActionsTest, RedirectRunsTheFirstOfActionLinkAndPopup) {
    // The properties are QML text put into the control; an empty link or popup means that none may
    // be asked for.
    struct Case {
        const char* properties;
        int actions;
        const char* link;
        QString popup;
    };
    // The rows drop one target after another to show the precedence: with all three set only the
    // action runs, without it the link wins over the popup, and the popup's turn comes last.
    // Disabled, the row does nothing at all.
    const Case cases[] = {
        {"tapAction: () => taps++; link: \"https://a.example\"; popup: PopupNames.tosPopup", 1, "",
         ""},
        {"link: \"https://a.example\"; popup: PopupNames.tosPopup", 0, "https://a.example", ""},
        {"popup: PopupNames.tosPopup; popupArguments: ({mode: 2})", 0, "", PopupNames::kTosPopup},
        {"isDisabled: true; tapAction: () => taps++; link: \"https://a.example\"", 0, "", ""},
        {"", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        requested.clear();
        launched.clear();
        QQuickItem* row = show(QByteArray("ButtonRedirect { width: 400; title: \"Terms\"; "
                                          "property int taps: 0; ") +
                               c.properties + " }");
        ASSERT_NE(row, nullptr);
        click(row);
        // Without an expected link this holds at once; otherwise it waits for the launch.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return QByteArray(c.link).isEmpty() || !launched.isEmpty(); }));
        // Lets a launch or a popup that should not happen arrive before the counts are checked.
        testsupport::runUntilIdle();
        EXPECT_EQ(row->property("taps").toInt(), c.actions);
        EXPECT_EQ(launched.size(), QByteArray(c.link).isEmpty() ? 0 : 1);
        if (!launched.isEmpty()) {
            EXPECT_EQ(launched.first(), QUrl(c.link));
        }
        ASSERT_EQ(requested.size(), c.popup.isEmpty() ? 0 : 1);
        if (!requested.isEmpty()) {
            EXPECT_EQ(requested.first().component, c.popup);
            // A single case asks for a popup and it passes mode 2, so the number can stand here.
            EXPECT_EQ(requested.first().arguments.value("mode").toInt(), 2);
        }
        window->close();
    }
}

TEST_F(KitActionsTest, RedirectArrowShowsUnlessDisabledAndKeysTapTheRow) {
    QQuickItem* row = show(
        "ButtonRedirect { width: 400; title: \"Terms\"; subtitle: \"Read them\"; "
        "property int taps: 0; property int focusCount: 0; tapAction: () => taps++; "
        "focusAction: () => focusCount++ }");
    ASSERT_NE(row, nullptr);
    QQuickItem* arrow = find(window, "redirectArrow");
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_EQ(arrow->width(), 56);
    EXPECT_EQ(arrow->height(), 36);
    EXPECT_TRUE(find(window, "redirectSubtitle")->isVisible());

    // The arrow lies inside the row, and a click on it must count as one tap of the row, not two.
    click(arrow);
    EXPECT_EQ(row->property("taps").toInt(), 1);
    // Key clicks go to the item with active focus, so this has to come before them.
    row->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(row->property("focusCount").toInt(), 1);
    EXPECT_EQ(colorOf(find(window, "redirectBackground"), "color"), QColor::fromRgba(0xFF2E3139));
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Space);
    // One tap by the mouse, one by Return and one by Space.
    EXPECT_EQ(row->property("taps").toInt(), 3);

    row->setProperty("isDisabled", true);
    EXPECT_FALSE(arrow->isVisible());
}

TEST_F(KitActionsTest, RecommendBoxOpensTheReferralPaneOnlyWhenEnabled) {
    AdaptiveScreenCubit& panes =
        sl.registerSingleton(std::make_unique<AdaptiveScreenCubit>(logger));
    QQuickItem* box = show("RecommendBox { width: 400 }");
    ASSERT_NE(box, nullptr);
    // The box is not enabled unless told so, and this click must leave the pane unset.
    click(box);
    EXPECT_FALSE(panes.state().subscriptionScreenWidget.has_value());

    box->setProperty("isEnabled", true);
    click(box);
    // Asserted, not just expected, because the next line reads through the optional.
    ASSERT_TRUE(panes.state().subscriptionScreenWidget.has_value());
    EXPECT_EQ(panes.state().subscriptionScreenWidget->view, "ReferralInfo");
    EXPECT_EQ(find(window, "recommendSubtitle")->property("text").toString(), "AND USE FOR FREE");
}

TEST_F(KitActionsTest, RunsPlaceChildrenWithScaledSpacing) {
    QQuickItem* row = show(
        "RowApp { spacing: 8\n"
        " Rectangle { objectName: \"a\"; width: 10; height: 10 }\n"
        " Rectangle { objectName: \"b\"; width: 20; height: 30 }\n"
        " Rectangle { objectName: \"hidden\"; width: 50; height: 10; visible: false }\n"
        " Rectangle { objectName: \"c\"; width: 10; height: 10 } }");
    ASSERT_NE(row, nullptr);
    // The hidden child takes neither width nor spacing: three children and two gaps give 56.
    EXPECT_EQ(row->width(), 10 + 8 + 20 + 8 + 10);
    EXPECT_EQ(row->height(), 30);
    EXPECT_EQ(find(window, "a")->x(), 0);
    EXPECT_EQ(find(window, "b")->x(), 18);
    // After a (10), a gap (8), b (20) and another gap (8).
    EXPECT_EQ(find(window, "c")->x(), 46);
    // Centred across by default.
    EXPECT_EQ(find(window, "a")->y(), 10);

    // An invalid QVariant reaches QML as undefined and means no spacing: c follows a and b
    // directly at 10 + 20.
    row->setProperty("spacing", QVariant());
    settle();
    EXPECT_EQ(find(window, "c")->x(), 30);

    // Given more room, the run spreads as asked.
    row->setWidth(100);
    // The children need 40 of the 100, and the 60 left over make two gaps of 30. So b starts at 40
    // and c at 90, ending at the row's edge.
    row->setProperty("mainAxisAlignment", 3);  // SpaceBetween
    settle();
    EXPECT_EQ(find(window, "c")->x(), 90);
    row->setProperty("mainAxisAlignment", 2);  // Center
    settle();
    // The free 60 is split into 30 on either side. The point is mapped to the row because x alone
    // is relative to the item's direct parent.
    EXPECT_EQ(find(window, "a")->mapToItem(row, QPointF()).x(), 30);
    row->setProperty("crossAxisAlignment", 1);  // End
    settle();
    // At the end of the cross axis a touches the bottom: 30 - 10.
    EXPECT_EQ(find(window, "a")->y(), 20);
    window->close();

    QQuickItem* column = show(
        "ColumnApp { spacing: 8; crossAxisAlignment: CrossAxisAlignment.Start\n"
        " Rectangle { objectName: \"top\"; width: 10; height: 10 }\n"
        " Rectangle { objectName: \"bottom\"; width: 30; height: 10 } }");
    ASSERT_NE(column, nullptr);
    // Heights and the gap add up, 10 + 8 + 10, while the width is that of the widest child.
    EXPECT_EQ(column->height(), 28);
    EXPECT_EQ(column->width(), 30);
    EXPECT_EQ(find(window, "bottom")->y(), 18);
    EXPECT_EQ(find(window, "top")->x(), 0);
}

TEST_F(KitActionsTest, ScalingHelpersGiveInsetsRadiiAndBoxes) {
    QObject* view = qml.load(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property var none: PaddingApp.only()
            property var left: PaddingApp.only({left: 24})
            property var sym: PaddingApp.symmetric({horizontal: 20})
            property var radii: BorderRadiusApp.vertical(24)
            property var topToo: BorderRadiusApp.vertical(24, {top: 8})
            property var scaled: ScaleFactor.scaled(24)
            property bool absent: ScaleFactor.scaled(undefined) === undefined
        }
    )");
    ASSERT_NE(view, nullptr);
    // Reads one entry of a JavaScript object as a number; a key that is absent also reads as 0.
    const auto side = [view](const char* map, const char* key) {
        return view->property(map).toMap().value(key).toDouble();
    };
    EXPECT_EQ(
        side("none", "left") + side("none", "top") + side("none", "right") + side("none", "bottom"),
        0);
    EXPECT_EQ(side("left", "left"), 24);
    EXPECT_EQ(side("left", "top"), 0);
    EXPECT_EQ(side("sym", "left"), 20);
    EXPECT_EQ(side("sym", "right"), 20);
    EXPECT_EQ(side("sym", "top"), 0);
    // A single argument rounds the bottom and leaves the top square; the top gets a radius through
    // the second argument, as topToo does.
    EXPECT_EQ(side("radii", "topLeft"), 0);
    EXPECT_EQ(side("radii", "bottomRight"), 24);
    EXPECT_EQ(side("topToo", "topRight"), 8);
    // The result stays a double even for a whole number such as 24.
    EXPECT_EQ(view->property("scaled").typeId(), QMetaType::Double);
    // Undefined passes through, so a size that was not given stays not given. The comparison is
    // made in QML, where undefined can be told apart with ===.
    EXPECT_TRUE(view->property("absent").toBool());

    QQuickItem* box = show(
        "SizedBoxApp { boxHeight: 16; child: Rectangle { implicitWidth: 30; implicitHeight: 50 } "
        "}");
    ASSERT_NE(box, nullptr);
    // Only the height is fixed; the width follows the child.
    EXPECT_EQ(box->height(), 16);
    EXPECT_EQ(box->width(), 30);
    // The child would like to be 50 tall but is held to the box's 16.
    EXPECT_EQ(box->property("item").value<QQuickItem*>()->height(), 16);
}

}  // namespace

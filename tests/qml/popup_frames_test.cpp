#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <memory>

#include "core/utils/services/popup_requester.h"
#include "kit_fixture.h"
#include "presentation/router/app_router.h"

namespace {

class PopupFramesTest : public testsupport::KitFixture {
protected:
    PopupFramesTest()
        : popups(sl.registerSingleton(std::make_unique<PopupRequester>(nullptr))),
          router(sl.registerSingleton(std::make_unique<AppRouter>(&popups, nullptr))) {}

    PopupRequester& popups;
    AppRouter& router;
};

TEST_F(PopupFramesTest, CustomPopupShowsHeaderOnlyWithTitleAndCloseOnlyWhenAsked) {
    const struct {
        const char* props;
        bool header;
        bool close;
    } cases[] = {
        {"", false, false},
        {"showCloseButton: true", false, false},
        {"title: \"Title\"", true, false},
        {"title: \"Title\"; showCloseButton: true", true, true},
        // An empty title is still a title.
        {"title: \"\"; showCloseButton: true", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.props);
        QQuickItem* popup = place(QByteArray("import QtQuick\nimport VoveZaz\nCustomPopup { ") +
                                  c.props + "\n Rectangle { width: 100; height: 40 } }");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(shown(find(popup, "popupHeader")), c.header);
        EXPECT_EQ(shown(find(popup, "popupHeaderClose")), c.close);
        // The content starts under the header and the spacing, or at the top.
        QQuickItem* content = find(popup, "customPopupContent");
        ASSERT_NE(content, nullptr);
        const qreal top = content->mapToItem(popup, QPointF(0, 0)).y();
        if (c.header)
            EXPECT_EQ(top, find(popup, "popupHeader")->height() + 16);
        else
            EXPECT_EQ(top, 0);
        drop(popup);
    }
}

TEST_F(PopupFramesTest, CustomPopupScrollsOnlyWhenScrollableAndKeepsRoomForTheBar) {
    const struct {
        bool scrollable;
        int contentHeight;
        bool bar;  // the bar shows, in room kept for it beside the content
    } cases[] = {
        {false, 1000, false},
        {true, 1000, true},
        // Scrollable content that fits keeps no room: the same margin on both sides.
        {true, 100, false},
    };
    for (const auto& c : cases) {
        const bool scrollable = c.scrollable;
        SCOPED_TRACE(testing::Message() << scrollable << " " << c.contentHeight);
        QQuickItem* popup = place(QByteArray(R"(
            import QtQuick
            import VoveZaz
            CustomPopup {
                title: "Long"
                height: 300
                isScrollable: )") +
                                  (scrollable ? "true" : "false") +
                                  R"(
                Rectangle { objectName: "tall"; width: parent.width; height: )" +
                                  QByteArray::number(c.contentHeight) + R"( }
            })");
        ASSERT_NE(popup, nullptr);
        // The column measures its content when it is laid out, before the next frame.
        ASSERT_TRUE(QQuickTest::qWaitForPolish(popup->window()));
        QQuickItem* content = find(popup, "customPopupContent");
        ASSERT_NE(content, nullptr);
        testsupport::runUntilIdle();
        EXPECT_EQ(content->property("interactive").toBool(), scrollable);
        EXPECT_EQ(find(popup, "tall")->width(), popup->width() - (c.bar ? 32 : 0));
        // Scrolling content shows its bar all the time, in the room kept for it.
        EXPECT_EQ(shown(find(popup, "customPopupScrollBar")), c.bar);
        // Scrolling moves the content, never the header.
        QQuickItem* header = find(popup, "popupHeader");
        const qreal headerY = header->mapToScene(QPointF(0, 0)).y();
        if (c.bar) {
            content->setProperty("contentY", 200);
            EXPECT_EQ(find(popup, "tall")->mapToItem(content, QPointF(0, 0)).y(), -200);
        }
        EXPECT_EQ(header->mapToScene(QPointF(0, 0)).y(), headerY);
        drop(popup);
    }
}

TEST_F(PopupFramesTest, HeaderCloseClosesItsOwnPopupOrPopsAndThenRunsTheAction) {
    router.push(QStringLiteral("/faq"));
    router.push(QStringLiteral("/dns"));
    ASSERT_EQ(router.stack().size(), 3);

    // Shown as a dialog: the popup asks its router entry to close; the router is not touched.
    QQuickItem* dialog = place(R"(
        import QtQuick
        import VoveZaz
        CustomPopup { title: "Dialog"; showCloseButton: true; shownAsDialog: true }
    )");
    ASSERT_NE(dialog, nullptr);
    QSignalSpy closeRequested(dialog, SIGNAL(closeRequested(QVariant)));
    click(find(dialog, "popupHeaderClose"));
    EXPECT_EQ(closeRequested.count(), 1);
    EXPECT_EQ(router.stack().size(), 3);
    drop(dialog);

    // Elsewhere (a side pane, a popup nested in another item) it pops the top entry; the
    // caller's action runs after the close.
    QQuickItem* header = place(R"(
        import QtQuick
        import VoveZaz
        PopupHeader {
            property var order: []
            title: "Share"
            showCloseButton: true
            closeAction: () => order.push(AppRouter.pathList.length)
        }
    )");
    ASSERT_NE(header, nullptr);
    click(find(header, "popupHeaderClose"));
    EXPECT_EQ(router.stack().size(), 2);
    EXPECT_EQ(header->property("order").toList(), QVariantList{2});
}

QByteArray imagePopup(const QByteArray& props) {
    return "import QtQuick\nimport VoveZaz\nImagePopup {\n" + props + "\n}";
}

TEST_F(PopupFramesTest, ImagePopupShowsAButtonOnlyWithTextAndActionAndOneButtonFillsTheRow) {
    const QByteArray main = "mainText: \"Buy\"; mainPressedAction: () => {}; ";
    const QByteArray secondary = "secondaryText: \"Later\"; secondaryPressedAction: () => {}; ";
    const struct {
        QByteArray props;
        bool main;
        bool secondary;
    } cases[] = {
        {"", false, false},
        {"mainText: \"Buy\"", false, false},
        {"mainPressedAction: () => {}", false, false},
        {"secondaryText: \"Later\"", false, false},
        {main, true, false},
        {secondary, false, true},
        {main + secondary, true, true},
        {main + "secondaryText: \"Later\"", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.props.constData());
        QQuickItem* popup = place(imagePopup("title: \"Offer\"; " + c.props));
        ASSERT_NE(popup, nullptr);
        QQuickItem* row = find(popup, "imagePopupButtons");
        QQuickItem* mainButton = find(popup, "imagePopupMainButton");
        QQuickItem* secondaryButton = find(popup, "imagePopupSecondaryButton");
        EXPECT_EQ(shown(row), c.main || c.secondary);
        EXPECT_EQ(shown(mainButton), c.main);
        EXPECT_EQ(shown(secondaryButton), c.secondary);
        if (c.main != c.secondary) {
            // One button alone takes the whole row.
            EXPECT_EQ((c.main ? mainButton : secondaryButton)->width(), popup->width());
        } else if (c.main) {
            // Two share it equally, secondary on the left.
            EXPECT_EQ(mainButton->width(), secondaryButton->width());
            EXPECT_EQ(mainButton->width() * 2 + 8, popup->width());
            EXPECT_LT(secondaryButton->x(), mainButton->x());
        }
        drop(popup);
    }
}

TEST_F(PopupFramesTest, ImagePopupLeavesOutEmptyTextsAndShowsHeaderExtraOnlyStacked) {
    const QByteArray extra =
        "headerExtra: Component { Rectangle { objectName: \"extra\"; width: 50; height: 20 } }\n"
        "Rectangle { objectName: \"body\"; width: 40; height: 40 }";
    for (const bool stacked : {false, true}) {
        SCOPED_TRACE(stacked);
        QQuickItem* popup = place(imagePopup(
            "title: \"\"; isStacked: " + QByteArray(stacked ? "true" : "false") + "; " + extra));
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(shown(find(popup, "imagePopupTitle")));
        EXPECT_FALSE(shown(find(popup, "imagePopupText")));
        EXPECT_TRUE(shown(find(popup, "body")));
        EXPECT_EQ(shown(find(popup, "extra")), stacked);
        if (stacked) {
            // Nothing above it in the header: no gap before the extra element either.
            QQuickItem* column = find(popup, "imagePopupHeaderColumn");
            EXPECT_EQ(find(popup, "extra")->mapToItem(column, QPointF(0, 0)).y(), 0);
        }
        drop(popup);
    }

    // With a text, the extra element follows it after 24.
    QQuickItem* popup =
        place(imagePopup("title: \"T\"; text: \"Body\"; isStacked: true; " + extra));
    ASSERT_NE(popup, nullptr);
    QQuickItem* text = find(popup, "imagePopupText");
    const qreal textBottom = text->mapToItem(popup, QPointF(0, text->height())).y();
    EXPECT_NEAR(find(popup, "extra")->mapToItem(popup, QPointF(0, 0)).y(), textBottom + 24, 0.01);
}

TEST_F(PopupFramesTest, StackedImagePopupCentresShortTextsBesideThePictureAndButtonsBelowIt) {
    const struct {
        const char* texts;
        bool tall;
    } cases[] = {
        {"title: \"Promo code applied\"; text: \"14 days\"", false},
        {"title: \"T\"; text: \"A\\nB\\nC\\nD\\nE\\nF\\nG\\nH\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts);
        QQuickItem* popup = place(imagePopup(
            QByteArray(c.texts) +
            "; isStacked: true; mainText: \"OK\"; mainPressedAction: () => {}; "
            "image: Component { Rectangle { implicitWidth: 151; implicitHeight: 151 } }"));
        ASSERT_NE(popup, nullptr);
        settle();
        QQuickItem* buttons = find(popup, "imagePopupButtons");
        QQuickItem* column = find(popup, "imagePopupHeaderColumn");
        ASSERT_TRUE(shown(buttons));
        // The buttons start below the 151-pixel picture, never over it.
        EXPECT_GE(buttons->mapToItem(popup, QPointF(0, 0)).y(), 151);
        // Measured in the header: given more room than it needs, the whole view is centred.
        const qreal top = column->mapToItem(find(popup, "imagePopupHeader"), QPointF(0, 0)).y();
        if (c.tall) {
            EXPECT_EQ(top, 0);
        } else {
            // Short texts stand centred in the picture's height (less the 20 below them).
            EXPECT_NEAR(top + column->height() / 2, (151 - 20) / 2.0, 1);
        }
        drop(popup);
    }
}

TEST_F(PopupFramesTest, ImagePopupPictureHeightStaysWithinAFifthAndAThirdOfTheWindow) {
    const struct {
        int pictureHeight;
        qreal shown;
    } cases[] = {{50, 652 * 0.2}, {180, 180}, {500, 652 * 0.32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictureHeight);
        QQuickItem* popup = place(imagePopup(
            "title: \"T\"; image: Component { Rectangle { implicitWidth: 100; implicitHeight: " +
            QByteArray::number(c.pictureHeight) + " } }"));
        ASSERT_NE(popup, nullptr);
        EXPECT_DOUBLE_EQ(find(popup, "imagePopupImage")->height(), c.shown);
        drop(popup);
    }
    // Stacked, the picture box is 151 high whatever the window.
    QQuickItem* popup = place(imagePopup(
        "title: \"T\"; isStacked: true; image: Component { Rectangle { implicitHeight: 500 } }"));
    ASSERT_NE(popup, nullptr);
    bool found = false;
    for (QQuickItem* item : popup->findChildren<QQuickItem*>("imagePopupImage"))
        if (item->isVisible()) {
            EXPECT_EQ(item->height(), 151);
            found = true;
        }
    EXPECT_TRUE(found);
}

}  // namespace

/*
 * Checks the look, the size and the reactions of ButtonMain and IconButtonApp as they are drawn in
 * a real window. A test builds the control from a piece of QML, finds its named inner parts and
 * reads their colours, scale or visibility, then changes a property, the focus or the width and
 * reads them again. Expected colours are written as theme roles and resolved for the dark or the
 * light theme. Tests that show several buttons close the window before the next one, and the
 * helpers look the parts up afresh in the current window.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QTest>
#include <QtMath>

#include "kit_fixture.h"

namespace {

using testsupport::KitFixture;

// Theme roles, so one table holds both themes.
enum class Role { Red, NearWhite, Hint, Primary, Focus, Clear };

// Gives the colour a role has in one theme. Red and NearWhite are the same in both, while Hint and
// Primary trade places: what is Hint in the dark theme is Primary in the light one.
QColor resolve(Role role, bool dark) {
    switch (role) {
        case Role::Red:
            // fromRgba reads the number as alpha, red, green, blue, so the leading FF makes the
            // colour opaque.
            return QColor::fromRgba(0xFFFF0633);
        case Role::NearWhite:
            return QColor::fromRgba(0xFFFDFDFD);
        case Role::Hint:
            return QColor::fromRgba(dark ? 0xFFFDFDFD : 0xFF1E2025);
        case Role::Primary:
            return QColor::fromRgba(dark ? 0xFF1E2025 : 0xFFFDFDFD);
        case Role::Focus:
            return QColor::fromRgba(dark ? 0xFF2E3139 : 0xFFC3C2BD);
        case Role::Clear:
            return QColor(Qt::transparent);
    }
    // Reached only by a value outside the enumeration; the result is then an invalid colour.
    return {};
}

// Expected colours of one style, at rest and focused. The border is given for the button at rest
// only, and none means that no border is drawn.
struct StyleRow {
    const char* style;
    Role fill;
    Role fillFocused;
    std::optional<Role> border;
    Role label;
    Role labelFocused;
};

class ButtonMainTest : public KitFixture {
protected:
    QQuickItem* button(const QByteArray& properties) {
        QQuickItem* item =
            show("ButtonMain { objectName: \"button\"; x: 20; y: 20; text: \"Retry\"; " +
                 properties + " }");
        return item;
    }
    // Looked up on every call, so after a new window is shown the helper reads the button in that
    // one.
    QColor fill() { return colorOf(find(window, "buttonBackground"), "color"); }
    QColor labelColor() { return colorOf(find(window, "buttonLabel"), "shownColor"); }
    std::optional<QColor> border() {
        QObject* background = find(window, "buttonBackground");
        auto* frame = background->property("border").value<QObject*>();
        // A Rectangle has a border object even when it draws none; a width of 0 is what says so,
        // whatever its colour.
        if (frame->property("width").toReal() == 0) return std::nullopt;
        return colorOf(frame, "color");
    }
};

TEST_F(ButtonMainTest, EachLookDrawsItsColoursInBothThemesFocusedOrNot) {
    // Accent turns inside out on focus: the red fill becomes clear and the label takes the red.
    // CustomColor is listed here without custom colours, so its fill and label both fall back to
    // Primary.
    const StyleRow rows[] = {
        {"Accent", Role::Red, Role::Clear, Role::Red, Role::NearWhite, Role::Red},
        {"Color", Role::Hint, Role::Focus, Role::Hint, Role::Primary, Role::Hint},
        {"CustomColor", Role::Primary, Role::Primary, std::nullopt, Role::Primary, Role::Primary},
        {"Outlined", Role::Clear, Role::Focus, Role::Hint, Role::Hint, Role::Hint},
        {"Transparent", Role::Clear, Role::Focus, std::nullopt, Role::Hint, Role::Hint},
    };
    // Dark comes first because the fixture starts with it and the loop only switches to light.
    for (const bool dark : {true, false}) {
        if (!dark) useLightTheme();
        for (const StyleRow& row : rows) {
            SCOPED_TRACE(std::string(row.style) + (dark ? " dark" : " light"));
            // The action is there to keep the button enabled: a disabled item cannot take the
            // active focus that the second half needs.
            QQuickItem* item = button(QByteArray("styleType: ButtonStyleType.") + row.style +
                                      "; pressedAction: () => {}");
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(fill(), resolve(row.fill, dark));
            EXPECT_EQ(labelColor(), resolve(row.label, dark));
            const auto drawnBorder = border();
            // Must stop the test on a mismatch, since the border is read through the optional
            // below.
            ASSERT_EQ(drawnBorder.has_value(), row.border.has_value());
            if (row.border) {
                EXPECT_EQ(*drawnBorder, resolve(*row.border, dark));
            }

            // The reason matters: controls report visualFocus for focus that came by the keyboard,
            // and not for focus from a click.
            item->forceActiveFocus(Qt::TabFocusReason);
            ASSERT_TRUE(item->property("visualFocus").toBool());
            EXPECT_EQ(fill(), resolve(row.fillFocused, dark));
            EXPECT_EQ(labelColor(), resolve(row.labelFocused, dark));
            window->close();
        }
    }
}

TEST_F(ButtonMainTest, CustomColoursTintFillBorderLabelAndIcons) {
    QQuickItem* item = button(
        "styleType: ButtonStyleType.CustomColor; customBackgroundColor: \"#123456\"; "
        "customTextColor: \"#abcdef\"; customBorderColor: \"#00ff00\"; "
        "leadingIconPath: \"assets/icons/globe.svg\"; pressedAction: () => {}");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(fill(), QColor("#123456"));
    EXPECT_EQ(labelColor(), QColor("#abcdef"));
    EXPECT_EQ(border(), QColor("#00ff00"));
    // Without an icon colour the icons follow the label's colour.
    EXPECT_EQ(colorOf(find(window, "buttonLeadingIcon"), "tint"), QColor("#abcdef"));

    // An icon colour of its own tints only the icons.
    item->setProperty("iconColor", QColor("#ff0000"));
    EXPECT_EQ(colorOf(find(window, "buttonLeadingIcon"), "tint"), QColor("#ff0000"));
    EXPECT_EQ(labelColor(), QColor("#abcdef"));
}

TEST_F(ButtonMainTest, LabelIsUpperCasedUnlessKeepCase) {
    struct Case {
        const char* text;
        bool keepCase;
        const char* shown;
    };
    const Case cases[] = {
        {"Retry", false, "RETRY"},
        {"Повторить", false, "ПОВТОРИТЬ"},
        {"Retry", true, "Retry"},
        {"Повторить", true, "Повторить"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is joined as UTF-8 bytes, which is why the expected label is decoded with
        // fromUtf8; the Cyrillic rows show that upper-casing goes beyond ASCII.
        QQuickItem* item =
            show(QByteArray("ButtonMain { styleType: ButtonStyleType.Accent; text: \"") + c.text +
                 "\"; keepCase: " + (c.keepCase ? "true" : "false") + " }");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(find(window, "buttonLabel")->property("shownText").toString(),
                  QString::fromUtf8(c.shown));
        window->close();
    }
}

TEST_F(ButtonMainTest, PressRunsTheActionByMouseAndByKeys) {
    QQuickItem* item = button(
        "styleType: ButtonStyleType.Accent; property int presses: 0; "
        "pressedAction: () => presses++");
    ASSERT_NE(item, nullptr);
    click(item);
    EXPECT_EQ(item->property("presses").toInt(), 1);

    // The keys need the active focus on the button; together with the click they make three
    // presses.
    item->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(item->property("presses").toInt(), 3);
}

TEST_F(ButtonMainTest, LoadingKeepsTheWidthHidesTheLabelAndIgnoresPresses) {
    QQuickItem* item = button(
        "styleType: ButtonStyleType.Color; property int presses: 0; "
        "pressedAction: () => presses++");
    ASSERT_NE(item, nullptr);
    // Width and fill are taken before loading starts, to show that neither moves when it does.
    const qreal width = item->width();
    const QColor colour = fill();
    QQuickItem* loader = find(window, "buttonLoader");
    EXPECT_FALSE(loader->isVisible());

    item->setProperty("isLoading", true);
    EXPECT_EQ(item->width(), width);
    // Hidden through opacity and not through visibility: a fully transparent item still takes its
    // place in a layout.
    EXPECT_EQ(find(window, "buttonContent")->opacity(), 0.0);
    EXPECT_TRUE(loader->isVisible());
    EXPECT_EQ(loader->width(), 24);
    // The ring takes the label's colour.
    EXPECT_EQ(colorOf(loader, "ringColor"), labelColor());
    EXPECT_EQ(fill(), colour);
    click(item);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(item->property("presses").toInt(), 0);

    item->setProperty("isLoading", false);
    // Presses made while loading were dropped and not kept for later, so the count goes from 0 to
    // 1.
    click(item);
    EXPECT_EQ(item->property("presses").toInt(), 1);
}

TEST_F(ButtonMainTest, WithoutAnActionItIsDisabledButKeepsItsColours) {
    QQuickItem* enabled = button("styleType: ButtonStyleType.Accent; pressedAction: () => {}");
    ASSERT_NE(enabled, nullptr);
    // Copied while the enabled button is still on show; its window is closed before the disabled
    // one appears.
    const QColor enabledFill = fill();
    const QColor enabledLabel = labelColor();
    window->close();

    QQuickItem* disabled = button("styleType: ButtonStyleType.Accent");
    ASSERT_NE(disabled, nullptr);
    // Nothing in the QML disables the button; the missing action alone does.
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_EQ(fill(), enabledFill);
    EXPECT_EQ(labelColor(), enabledLabel);
    click(disabled);  // nothing to run, nothing breaks
}

TEST_F(ButtonMainTest, NotExpandedLabelScalesDownToTheGivenWidth) {
    QQuickItem* item =
        show("ButtonMain { styleType: ButtonStyleType.Accent; text: \"A rather long label\" }");
    ASSERT_NE(item, nullptr);
    // The width the button takes by itself, at which its label needs no scaling.
    const qreal natural = item->width();
    QQuickItem* label = find(window, "buttonLabel");
    EXPECT_EQ(label->scale(), 1.0);

    item->setWidth(natural / 2);
    EXPECT_LT(label->scale(), 1.0);
    // The scaled label still fits between the paddings.
    EXPECT_LE(label->implicitWidth() * label->scale(), natural / 2 - 40 + 0.5);

    // At the same narrow width an expanded button keeps its label at full size.
    item->setProperty("isExpanded", true);
    EXPECT_EQ(label->scale(), 1.0);
}

TEST_F(ButtonMainTest, IconButtonFilledOrFocusedShowsTheDisc) {
    QQuickItem* item = show(
        "IconButtonApp { iconPath: \"assets/icons/globe.svg\"; property int presses: 0; "
        "pressedAction: () => presses++ }");
    ASSERT_NE(item, nullptr);
    QObject* background = find(window, "iconButtonBackground");
    QObject* icon = find(window, "iconButtonIcon");
    // The dark theme's Hint and Primary, as resolve gives them.
    const QColor hint = QColor::fromRgba(0xFFFDFDFD);
    const QColor primary = QColor::fromRgba(0xFF1E2025);

    EXPECT_EQ(colorOf(background, "color"), QColor(Qt::transparent));
    EXPECT_EQ(colorOf(icon, "tint"), hint);

    item->setProperty("isFilled", true);
    EXPECT_EQ(colorOf(background, "color"), hint);
    EXPECT_EQ(colorOf(icon, "tint"), primary);
    EXPECT_EQ(background->property("border").value<QObject*>()->property("width").toReal(), 0);

    // Focus swaps the looks; filled and focused gets the ring.
    item->forceActiveFocus(Qt::TabFocusReason);
    // Focused, the filled button takes the colours of an unfilled one, and the ring of width 1 is
    // what still tells the two apart.
    EXPECT_EQ(colorOf(background, "color"), QColor(Qt::transparent));
    EXPECT_EQ(colorOf(icon, "tint"), hint);
    EXPECT_EQ(background->property("border").value<QObject*>()->property("width").toReal(), 1);

    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(item->property("presses").toInt(), 1);
}

TEST_F(ButtonMainTest, IconButtonWithoutAnActionLooksDisabled) {
    // The Rectangle gives both icons the same dark ground, so the brightness measured below comes
    // from the icons.
    QQuickItem* item = show(
        "Rectangle { width: 200; height: 60; color: AppTheme.theme.primaryColor; Row { "
        "IconButtonApp { objectName: \"live\"; iconPath: \"assets/icons/globe.svg\"; "
        "pressedAction: () => {} } IconButtonApp { objectName: \"dead\"; "
        "iconPath: \"assets/icons/globe.svg\" } } }");
    ASSERT_NE(item, nullptr);
    QQuickItem* live = find(window, "live");
    QQuickItem* dead = find(window, "dead");
    EXPECT_TRUE(live->isEnabled());
    EXPECT_FALSE(dead->isEnabled());
    // What the window shows: the idle icon is clearly fainter than the live one.
    const QImage shown = window->grabWindow();
    // Takes the brightest pixel within the button, on qGray's scale from 0 to 255, so the empty
    // area around the icon and its soft edges do not count.
    const auto brightest = [&](QQuickItem* button) {
        const QRect box =
            button->mapRectToScene(QRectF(0, 0, button->width(), button->height())).toRect();
        int best = 0;
        // The bounds are inclusive because QRect's bottom and right name the last row and column
        // inside the rectangle.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                best = qMax(best, qGray(shown.pixel(x, y)));
        return best;
    };
    // The Hint colour has a grey value of 253 and the ground about 32, so a live icon passes 240
    // easily and a faded one has to stay well below it.
    EXPECT_GT(brightest(live), 240);
    EXPECT_LT(brightest(dead), 160);
}

// Expanded, a label too long for the button wraps inside the paddings instead of running over
// the border; not expanded in a narrow button, the icons give way before the label shrinks
// below half its size.
TEST_F(ButtonMainTest, ALongLabelWrapsWhenExpandedAndIconsGiveWayWhenNarrow) {
    QQuickItem* item = show(
        "ButtonMain { styleType: ButtonStyleType.Outlined; width: 160; isExpanded: true; "
        "textStyle: TextNumberStyle.Body; text: \"Configuration check and selection\" }");
    ASSERT_NE(item, nullptr);
    settle();
    QQuickItem* label = find(window, "buttonLabel");
    EXPECT_EQ(label->scale(), 1.0);
    // Of the 160, the paddings take 40 and leave 120 for the label.
    EXPECT_LE(label->width(), 160 - 40 + 0.5);
    EXPECT_GT(find(window, "textAppLabel")->property("lineCount").toInt(), 1);
    // The button grows with the wrapped lines: the 32 is the padding above and below.
    EXPECT_GE(item->height(), label->height() + 32);
    window->close();

    // The widths follow the label's own: half of it, then room for one icon, then for two.
    const auto connect = [&](int width) {
        return show("ButtonMain { width: " + QByteArray::number(width) +
                    "; text: \"Connect\"; pressedAction: () => {}; "
                    "leadingIconPath: \"assets/icons/shield.svg\"; "
                    "trailingIconPath: \"assets/icons/arrow_circle_right.svg\" }");
    };
    // Wide enough for the label at full size; this button is shown just to measure it, since the
    // label's width depends on the font.
    ASSERT_NE(connect(1000), nullptr);
    settle();
    const qreal labelWidth = find(window, "buttonLabel")->implicitWidth();
    window->close();
    const int half = qCeil(labelWidth / 2) + 40;  // the label at half its size and the paddings
    // An icon of 24 and the gap of 16 beside it.
    const int iconRoom = 24 + 16;
    // For a label 100 wide, half is 90 and the widths are 228, 138 and 98. The first holds the
    // full label and both icons, the second half the label and one icon, the third half the label
    // alone. The trailing icon is the first to go. The extra 8 keeps the widths clear of the exact
    // limits.
    const struct {
        int width;
        bool leading;
        bool trailing;
    } widths[] = {{qCeil(labelWidth) + 40 + 2 * iconRoom + 8, true, true},
                  {half + iconRoom + 8, true, false},
                  {half + 8, false, false}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.width);
        QQuickItem* narrow = connect(w.width);
        ASSERT_NE(narrow, nullptr);
        settle();
        EXPECT_EQ(find(window, "buttonLeadingIcon")->isVisible(), w.leading);
        EXPECT_EQ(find(window, "buttonTrailingIcon")->isVisible(), w.trailing);
        // Half size is the floor in all three widths, since an icon goes before the label would
        // have to shrink further.
        EXPECT_GE(find(window, "buttonLabel")->scale(), 0.5);
        window->close();
    }
    // Catches trouble the geometry would not show, such as a binding loop, which Qt reports as a
    // warning.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// Every text style sets its lines at 1.0 times its size: a button is its label's size plus its
// paddings tall, whatever room the face asks for between lines.
TEST_F(ButtonMainTest, IsItsLabelSizePlusItsPaddingsTall) {
    // The heights are the padding above, the text size and the padding below, so Body gives 16 +
    // 20 + 16 = 52.
    const struct {
        const char* style;
        int height;
    } rows[] = {{"Button", 16 + 32 + 16}, {"Body", 16 + 20 + 16}, {"H3", 16 + 24 + 16}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        QQuickItem* item =
            show(QStringLiteral("ButtonMain { styleType: ButtonStyleType.Accent; text: \"Retry\"; "
                                "textStyle: TextNumberStyle.%1 }")
                     .arg(QLatin1String(row.style))
                     .toUtf8());
        ASSERT_NE(item, nullptr);
        settle();
        // Compared exactly: extra line spacing from the font would make the button taller and fail
        // here.
        EXPECT_EQ(item->height(), row.height);
        window->close();
    }
}

}  // namespace

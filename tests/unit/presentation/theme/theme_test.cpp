#include <gtest/gtest.h>

#include <utility>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include "core/config/theme/app_fonts.h"
#include "core/config/theme/theme_app.h"
#include "presentation/theme/text_style_app.h"

namespace {

QRgb rgba(const QColor& color) {
    return color.rgba();
}

TEST(ThemeAppTest, PalettesHoldEveryRoleOfBothThemes) {
    struct Row {
        const char* role;
        QColor ThemeData::*member;
        QRgb dark;
        QRgb light;
    };
    const Row rows[] = {
        {"primary", &ThemeData::primaryColor, 0xFF1E2025, 0xFFFDFDFD},
        {"hint", &ThemeData::hintColor, 0xFFFDFDFD, 0xFF1E2025},
        {"focus", &ThemeData::focusColor, 0xFF2E3139, 0xFFC3C2BD},
        {"page", &ThemeData::scaffoldBackgroundColor, 0xFF1E2025, 0xFFFDFDFD},
        {"app bar", &ThemeData::appBarBackgroundColor, 0xFF1E2025, 0xFFFDFDFD},
        {"card", &ThemeData::cardColor, 0xFF1E2025, 0xFFFF0633},
        {"disabled", &ThemeData::disabledColor, 0xFFFDFDFD, 0xFF1E2025},
        {"unselected", &ThemeData::unselectedWidgetColor, 0xFFFDFDFD, 0xFF2E3139},
        {"primary light", &ThemeData::primaryColorLight, 0xFFFF0633, 0xFFFF0633},
        {"hover", &ThemeData::hoverColor, 0x00000000, 0x00000000},
        {"thumb", &ThemeData::scrollbarThumbColor, 0xFFFDFDFD, 0xFF1E2025},
        {"track", &ThemeData::scrollbarTrackColor, 0xFF1E2025, 0xFFFDFDFD},
    };
    const QList<ThemeInfo> themes = ThemeApp::items();
    ASSERT_EQ(themes.size(), 2);
    EXPECT_EQ(themes[0].index, 0);
    EXPECT_EQ(themes[0].name, QStringLiteral("dark"));
    EXPECT_EQ(themes[1].index, 1);
    EXPECT_EQ(themes[1].name, QStringLiteral("light"));
    EXPECT_EQ(themes[0].theme, ThemeApp::brightGray());
    EXPECT_EQ(themes[1].theme, ThemeApp::redMaximum());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.role);
        EXPECT_EQ(rgba(ThemeApp::brightGray().*row.member), row.dark);
        EXPECT_EQ(rgba(ThemeApp::redMaximum().*row.member), row.light);
    }
    for (const ThemeData& data : {ThemeApp::brightGray(), ThemeApp::redMaximum()}) {
        EXPECT_TRUE(data.scrollbarThumbVisible);
        EXPECT_FALSE(data.scrollbarTrackVisible);
        EXPECT_EQ(data.scrollbarThickness, 8);
        EXPECT_EQ(data.scrollbarRadius, 8);
        EXPECT_TRUE(data.scrollbarInteractive);
        EXPECT_FALSE(data.pageTransitions);
    }
    const QList<BoxShadow> shadow = ThemeVariables::boxShadow();
    ASSERT_EQ(shadow.size(), 1);
    EXPECT_EQ(shadow[0], (BoxShadow{QColor(0, 0, 0, 100), 0, 4, 3, 1}));
}

TEST(ThemeAppTest, ThemesAreTheSameByIndexAndResolveToTheirListedPalette) {
    EXPECT_EQ(ThemeApp::items(), ThemeApp::items());
    ThemeInfo darkWithOtherData{0, QStringLiteral("dark"), ThemeApp::redMaximum()};
    EXPECT_EQ(darkWithOtherData, ThemeApp::items()[0]);
    EXPECT_EQ(qHash(darkWithOtherData), qHash(ThemeApp::items()[0]));
    EXPECT_FALSE(ThemeApp::items()[0] == ThemeApp::items()[1]);
    // A chosen value carrying other data still draws with the listed palette.
    EXPECT_EQ(ThemeApp::resolve(darkWithOtherData).theme, ThemeApp::brightGray());
    EXPECT_EQ(ThemeApp::resolve(ThemeInfo{1, QString(), {}}).theme, ThemeApp::redMaximum());
    EXPECT_EQ(ThemeApp::resolve(ThemeInfo{7, QString(), {}}).name, QStringLiteral("dark"));
}

TEST(TextStyleAppTest, EveryStyleHasItsFamilyWeightAndSize) {
    using namespace TextNumberStyle;
    struct Row {
        Style style;
        const char* family;
        int weight;
        int size;
    };
    const Row rows[] = {
        {Logo, "KellySlab", 400, 18},      {HPlus, "KellySlab", 400, 64},
        {H1tv, "AlumniSans", 600, 64},     {H1, "KellySlab", 400, 44},
        {H2, "AlumniSans", 600, 44},       {H3, "AlumniSans", 600, 24},
        {H4, "KellySlab", 400, 32},        {Title, "AlumniSans", 600, 24},
        {Subtitle, "AlumniSans", 400, 12}, {Body, "AlumniSans", 400, 20},
        {BodyBold, "AlumniSans", 700, 20}, {Discount, "KellySlab", 400, 20},
        {Button, "AlumniSans", 600, 32},   {ButtonS, "AlumniSans", 600, 20},
        {Error, "AlumniSans", 400, 16},
    };
    ASSERT_EQ(std::size(rows), static_cast<size_t>(TextNumberStyle::count));
    const ThemeInfo dark = ThemeApp::items()[0];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.family + std::to_string(row.size));
        const TextStyle style = TextStyleApp::getTextStyle(dark, row.style);
        EXPECT_EQ(style.font.family(), QString::fromLatin1(row.family));
        // The slab face has no Cyrillic: the sans face after it draws those letters.
        EXPECT_EQ(style.font.families(),
                  row.family == std::string("KellySlab")
                      ? QStringList({QStringLiteral("KellySlab"), QStringLiteral("AlumniSans")})
                      : QStringList{QString::fromLatin1(row.family)});
        EXPECT_EQ(style.font.weight(), row.weight);
        EXPECT_EQ(style.font.pixelSize(), row.size);
        EXPECT_EQ(style.lineHeight, 1.0);
        EXPECT_FALSE(style.underline);
        // The text scale multiplies every size.
        EXPECT_EQ(
            TextStyleApp::getTextStyle(dark, row.style, true, true, false, 1.5).font.pixelSize(),
            qRound(row.size * 1.5));
    }
}

TEST(TextStyleAppTest, ColourFollowsThemeAndVariant) {
    struct Row {
        int theme;
        bool isPrimary;
        bool isSecondary;
        QRgb color;
    };
    const Row rows[] = {
        {0, true, true, 0xFFC3C2BD},   {1, true, true, 0xFFFDFDFD},    // defaults
        {0, false, false, 0xFFFDFDFD}, {1, false, false, 0xFF1E2025},  // foreground
        {0, true, false, 0xFF1E2025},  {1, false, true, 0xFF1E2025},  {0, false, true, 0xFFC3C2BD},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.theme * 100 + row.isPrimary * 10 + row.isSecondary);
        const TextStyle style = TextStyleApp::getTextStyle(
            ThemeApp::items()[row.theme], TextNumberStyle::Body, row.isPrimary, row.isSecondary);
        EXPECT_EQ(style.color.rgba(), row.color);
    }
    const TextStyle underlined =
        TextStyleApp::getTextStyle(ThemeApp::items()[1], TextNumberStyle::Body, false, false, true);
    EXPECT_TRUE(underlined.underline);
    EXPECT_TRUE(underlined.font.underline());
    // An index that names no style draws as body text.
    const TextStyleTable table{ThemeApp::items()[0], 1.0};
    EXPECT_EQ(table.get(99).font.pixelSize(), 20);
    EXPECT_EQ(table.get(-1).font.family(), QStringLiteral("AlumniSans"));
}

TEST(AppFontsTest, BundledFamiliesResolveAndDrawCyrillic) {
    const QStringList families = AppFonts::registerAll();
    EXPECT_EQ(families, (QStringList{QStringLiteral("AlumniSans"), QStringLiteral("KellySlab"),
                                     QStringLiteral("Roboto")}));
    struct Row {
        const char* family;
        int weight;
        bool cyrillic;
    };
    for (const Row& row :
         {Row{"KellySlab", 400, false}, Row{"AlumniSans", 400, true}, Row{"AlumniSans", 600, true},
          Row{"AlumniSans", 700, true}, Row{"Roboto", 500, true}}) {
        SCOPED_TRACE(std::string(row.family) + " " + std::to_string(row.weight));
        QFont font(QString::fromLatin1(row.family));
        font.setWeight(static_cast<QFont::Weight>(row.weight));
        font.setPixelSize(20);
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QString::fromLatin1(row.family));
        EXPECT_EQ(info.weight(), row.weight);
        const QRawFont raw = QRawFont::fromFont(font);
        for (char32_t letter : {U'A', U'ž'}) EXPECT_TRUE(raw.supportsCharacter(letter));
        for (char32_t letter : {U'Ж', U'я', U'в'})
            EXPECT_EQ(raw.supportsCharacter(letter), row.cyrillic);
    }
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("KellySlab")));
}

// The slab face's own lowercase "в" is as tall as a capital, so "Авторизация" would read
// "АВторизация": a slab heading draws Russian exactly as the sans face does (its spaces too:
// the slab's are twice as wide), in the sans face's bold so that it is as heavy as the slab
// heading beside it; Latin in the slab face.
TEST(AppFontsTest, SlabHeadingsDrawCyrillicInTheBoldSansFace) {
    AppFonts::registerAll();
    const ThemeInfo dark = ThemeApp::items()[0];
    const QFont heading = TextStyleApp::getTextStyle(dark, TextNumberStyle::H1).font;
    QFont sans(QStringLiteral("AlumniSans"));
    sans.setWeight(QFont::Bold);
    sans.setPixelSize(heading.pixelSize());
    QFont regularSans = sans;
    regularSans.setWeight(heading.weight());
    QFont slab(QStringLiteral("KellySlab"));
    slab.setWeight(heading.weight());
    slab.setPixelSize(heading.pixelSize());
    const auto draw = [](const QFont& font, const QString& text) {
        QImage image(400, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(4, 60), text);
        painter.end();
        return image;
    };
    // A heading as a view draws it: the style's font chosen for its text.
    const auto drawHeading = [&](const QString& text) {
        return draw(TextStyleApp::fontForText(heading, text), text);
    };
    const QString russian = QStringLiteral("Квесты в");
    EXPECT_EQ(TextStyleApp::fontForText(heading, russian).weight(), QFont::Bold);
    EXPECT_EQ(drawHeading(russian), draw(sans, russian));
    EXPECT_NE(drawHeading(russian), draw(regularSans, russian));
    EXPECT_NE(drawHeading(russian), draw(slab, russian));
    // A stray Cyrillic letter in the style's own font still takes the sans letter.
    EXPECT_EQ(draw(heading, QStringLiteral("в")), draw(regularSans, QStringLiteral("в")));
    const QString latin = QStringLiteral("Quests in");
    EXPECT_EQ(drawHeading(latin), draw(slab, latin));
}

// The counters (enclosed white areas) of `text` drawn black on white in `font`, as their
// centres relative to the centre of the ink; specks of antialiasing are left out.
QList<QPointF> countersOf(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 40, metrics.height() + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 20 + metrics.ascent()), text);
    painter.end();
    const int width = image.width();
    const int height = image.height();
    const auto ink = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // -1: ink, 0: not reached yet, 1: the outside, 2 and on: one counter each.
    QList<int> region(width * height, 0);
    QPointF inkSum;
    int inkCount = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink(x, y)) {
                region[y * width + x] = -1;
                inkSum += QPointF(x, y);
                ++inkCount;
            }
    const QPointF inkCentre = inkSum / qMax(1, inkCount);
    QList<QPointF> counters;
    int next = 1;
    for (int start = 0; start < width * height; ++start) {
        if (region[start] != 0) continue;
        QList<int> stack{start};
        region[start] = next;
        QPointF sum;
        int area = 0;
        while (!stack.isEmpty()) {
            const int at = stack.takeLast();
            const int x = at % width;
            const int y = at / width;
            sum += QPointF(x, y);
            ++area;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                if (region[ny * width + nx] != 0) continue;
                region[ny * width + nx] = next;
                stack.append(ny * width + nx);
            }
        }
        // The first region holds the image's corner: the outside, not a counter.
        if (next > 1 && area >= 40) counters.append(sum / area - inkCentre);
        ++next;
    }
    return counters;
}

// A percent sign's rings stand apart, the upper one left of the lower one, in every text style
// (the plan card's slab discount is the face known to draw it). Alumni Sans's own weights blend
// the rings' contours into each other and draw the rings on top of one another over the slash;
// the bundled faces are blended again from its lightest and heaviest weight.
TEST(AppFontsTest, EveryStyleDrawsAPercentSignWithTwoRings) {
    AppFonts::registerAll();
    const ThemeInfo dark = ThemeApp::items()[0];
    for (int index = 0; index < TextNumberStyle::count; ++index) {
        const auto style = static_cast<TextNumberStyle::Style>(index);
        SCOPED_TRACE("style " + std::to_string(index));
        // Drawn 160 px tall, so antialiasing cannot close or open a counter.
        const double scale = 160.0 / TextStyleApp::spec(style).size;
        const QFont font = TextStyleApp::getTextStyle(dark, style, true, true, false, scale).font;
        const QList<QPointF> counters = countersOf(font, QStringLiteral("%"));
        ASSERT_EQ(counters.size(), 2);
        const QPointF upper = counters[0].y() < counters[1].y() ? counters[0] : counters[1];
        const QPointF lower = counters[0].y() < counters[1].y() ? counters[1] : counters[0];
        // Sound rings stand a seventh of the size or more from the middle; blended into each
        // other, a thirteenth or less.
        const double apart = 16;
        EXPECT_LT(upper.x(), -apart);
        EXPECT_LT(upper.y(), -apart);
        EXPECT_GT(lower.x(), apart);
        EXPECT_GT(lower.y(), apart);
    }
}

}  // namespace

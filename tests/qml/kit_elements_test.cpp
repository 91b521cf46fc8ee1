#include <gtest/gtest.h>

#include <QTextLayout>

#include <QColor>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFont>
#include <QQuickItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cstdlib>

#include "app_sources.h"
#include "kit_fixture.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/common_widgets/common/safe_markup.h"
#include "presentation/screens/scan_qr/qr_decoder.h"
#include "pump_until.h"

namespace {

using testsupport::KitFixture;

const QColor kRed = QColor::fromRgba(0xFFFF0633);
const QColor kGrey = QColor::fromRgba(0xFFC3C2BD);
const QColor kDarkHint = QColor::fromRgba(0xFFFDFDFD);
const QColor kDarkPrimary = QColor::fromRgba(0xFF1E2025);
const QColor kDarkFocus = QColor::fromRgba(0xFF2E3139);
const QColor kLightHint = QColor::fromRgba(0xFF1E2025);
const QColor kLightPrimary = QColor::fromRgba(0xFFFDFDFD);

class KitElementsTest : public KitFixture {};

TEST_F(KitElementsTest, IconTintFollowsColourFlagsAndTheme) {
    struct Case {
        const char* flags;
        QColor dark;
        QColor light;
    };
    const Case cases[] = {
        {"", kDarkHint, kLightHint},
        {"isPrimary: true", kDarkPrimary, kLightPrimary},
        {"isAccent: true; isPrimary: true", kRed, kRed},
        // Grey only in the dark theme; the light one falls through to primary or hint.
        {"isGrey: true", kGrey, kLightHint},
        {"isGrey: true; isPrimary: true", kGrey, kLightPrimary},
        // A colour wins over every flag.
        {"color: \"#00ff00\"; isAccent: true; isGrey: true", QColor("#00ff00"), QColor("#00ff00")},
    };
    for (const bool dark : {true, false}) {
        if (!dark) useLightTheme();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.flags) + (dark ? " dark" : " light"));
            QQuickItem* icon = show(QByteArray("SvgIconApp { path: \"assets/icons/globe.svg\"; ") +
                                    c.flags + " }");
            ASSERT_NE(icon, nullptr);
            const QColor expected = dark ? c.dark : c.light;
            EXPECT_EQ(colorOf(icon, "tint"), expected);
            EXPECT_EQ(icon->property("source").toUrl().toString(),
                      "image://tinted/assets/icons/globe.svg?color=" + expected.name());
            EXPECT_EQ(icon->width(), 24);
            window->close();
        }
    }
}

TEST_F(KitElementsTest, IconWithKeepColorsDrawsTheFileUntinted) {
    QQuickItem* icon = show(
        "SvgIconApp { path: \"assets/icons/globe.svg\"; keepColors: true; color: \"red\"; "
        "size: 40 }");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->property("source").toUrl().toString(), "qrc:/assets/icons/globe.svg");
    EXPECT_EQ(icon->width(), 40);
}

TEST_F(KitElementsTest, TextColourRuleAndOverrides) {
    struct Case {
        const char* properties;
        QColor dark;
        QColor light;
    };
    const Case cases[] = {
        // By default neither primary nor secondary: the hint colour.
        {"", kDarkHint, kLightHint},
        {"isPrimary: true", kDarkPrimary, kLightPrimary},
        {"isSecondary: true", kGrey, kLightHint},
        {"isSecondary: true; isPrimary: true", kGrey, kLightPrimary},
        {"isPrimary: true; color: \"#123456\"", QColor("#123456"), QColor("#123456")},
    };
    for (const bool dark : {true, false}) {
        if (!dark) useLightTheme();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.properties) + (dark ? " dark" : " light"));
            QQuickItem* text = show(QByteArray("TextApp { text: 42; style: TextNumberStyle.H1; ") +
                                    c.properties + " }");
            ASSERT_NE(text, nullptr);
            QObject* label = find(window, "textAppLabel");
            EXPECT_EQ(colorOf(label, "color"), dark ? c.dark : c.light);
            EXPECT_EQ(label->property("text").toString(), "42");
            EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 44);
            window->close();
        }
    }
}

// A slab heading with Russian words is set wholly in the sans face (the slab has no Cyrillic),
// plain or HTML; Latin stays in the slab.
TEST_F(KitElementsTest, SlabTextWithCyrillicTakesTheSansFace) {
    const struct {
        const char* text;
        bool isHtml;
        const char* family;
    } cases[] = {
        {"Quests in", false, "KellySlab"},
        {"Квесты в", false, "AlumniSans"},
        {"Quests <b>in</b>", true, "KellySlab"},
        {"Квесты <b>в</b>", true, "AlumniSans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QQuickItem* text = show(QByteArray("TextApp { style: TextNumberStyle.H1; isHtml: ") +
                                (c.isHtml ? "true" : "false") + "; text: \"" + c.text + "\" }");
        ASSERT_NE(text, nullptr);
        QObject* label = find(window, "textAppLabel");
        EXPECT_EQ(label->property("font").value<QFont>().family(), c.family);
        if (c.isHtml) {
            EXPECT_TRUE(label->property("text").toString().contains(
                QStringLiteral("font-family: '%1'").arg(c.family)));
        }
        window->close();
    }
}

TEST_F(KitElementsTest, HtmlTextCarriesTheStyleRulesAndParagraphSpacing) {
    QQuickItem* text = show(
        "TextApp { width: 300; isHtml: true; style: TextNumberStyle.Body; lineHeight: 1.5; "
        "text: \"bare<p>One</p>bare\" }");
    ASSERT_NE(text, nullptr);
    QObject* label = find(window, "textAppLabel");
    EXPECT_EQ(label->property("textFormat").toInt(), 1);  // Text.RichText
    const QString html = label->property("text").toString();
    EXPECT_TRUE(html.contains("color: #fdfdfd")) << html.toStdString();
    EXPECT_TRUE(html.contains("font-size: 20px"));
    EXPECT_TRUE(html.contains("line-height: 150%"));
    EXPECT_TRUE(html.contains("text-align: left"));
    EXPECT_TRUE(html.contains("p { margin-top: 8px; margin-bottom: 8px; }"));
    EXPECT_TRUE(html.contains("bare<p>One</p>bare"));

    // A paragraph costs 8 pixels above and below, wherever it stands and whatever stands beside
    // it: the same words as bare lines stand that much lower.
    const struct {
        const char* paragraphs;
        const char* bare;
        qreal more;
    } cases[] = {
        {"bare<p>One</p>bare", "bare<br>One<br>bare", 16},
        {"<p>One</p>", "One", 16},
        {"<p>One</p><p>Two</p>", "One<br>Two", 32},
        {"<p>One</p>\n<p>Two</p>bare", "One<br>Two<br>bare", 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paragraphs);
        text->setProperty("text", c.paragraphs);
        const qreal withParagraphs = text->implicitHeight();
        text->setProperty("text", c.bare);
        EXPECT_NEAR(withParagraphs - text->implicitHeight(), c.more, 2);
    }
}

// The paths of the HTTP requests that reach a loopback port, in order of arrival.
class RequestRecorder {
public:
    RequestRecorder() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // One request per connection: its first line names the path.
                    if (!socket->canReadLine()) return;
                    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
                    paths << QString::fromLatin1(socket->readLine().split(' ').value(1));
                    // An answer, not a dropped connection: Qt sends a request again once when
                    // the connection closes before any reply, which would record it twice.
                    socket->write(
                        "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                        "Connection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }

    QTcpServer server;
    QStringList paths;
};

// Backend text shown as HTML (a promotion notice's message) cannot make the app fetch anything:
// pictures, backgrounds and style sheets it names are dropped before the text engine sees them.
TEST_F(KitElementsTest, HtmlTextFetchesNothingItsTextNames) {
    RequestRecorder recorder;
    const QString hostile =
        "<html><head><link rel=\"stylesheet\" href=\"" + recorder.url("/sheet.css") +
        "\"></head><body background=\"" + recorder.url("/body.png") + "\"><p>Gift <img src=\"" +
        recorder.url("/pixel.png") + "\" alt=\"[pic]\"></p><table background=\"" +
        recorder.url("/table.png") + "\"><tr><td background=\"" + recorder.url("/cell.png") +
        "\">cell</td></tr></table><span style=\"background-image: url(" +
        recorder.url("/span.png") + ")\">span</span><IMG SRC=" + recorder.url("/upper.png") +
        "></body></html>";
    QQuickItem* text = show("TextApp { width: 300; isHtml: true; style: TextNumberStyle.Body }");
    ASSERT_NE(text, nullptr);
    text->setProperty("text", hostile);
    // A picture the engine does fetch, after the text: once it has arrived, any request the
    // text had made would have arrived before it.
    QQuickItem* control =
        show("Image { source: \"" + recorder.url("/control.png").toUtf8() + "\" }");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return recorder.paths.contains("/control.png"); }));
    testsupport::runUntilIdle();
    EXPECT_EQ(recorder.paths, QStringList({"/control.png"}));

    // What the reader sees stays: the text, and the picture's alt text.
    QObject* label = find(text->window(), "textAppLabel");
    ASSERT_NE(label, nullptr);
    const QString shown = label->property("text").toString();
    for (const char* word : {"Gift", "[pic]", "cell", "span"})
        EXPECT_TRUE(shown.contains(word)) << word;
    EXPECT_FALSE(shown.contains(QString::number(recorder.server.serverPort())))
        << shown.toStdString();
}

TEST(SafeMarkupTest, KeepsTextStylingAndDropsEverythingElse) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"bare<p>One</p>bare", "bare<p>One</p>bare"},
        {"<B>bold</B> <em>e</em> <u>u</u><br/><br>", "<b>bold</b> <em>e</em> <u>u</u><br><br>"},
        {"<p class=\"x\" style=\"background:url(http://a/b)\">p</p>", "<p>p</p>"},
        {"<img src=\"http://a/b.png\" alt=\"A & B\">", "A &amp; B"},
        {"<img src='http://a/b.png'>", ""},
        {"<font color=\"#ff0000\" size=9>red</font>", "<font color=\"#ff0000\">red</font>"},
        {"<font color=\"url(http://a)\">x</font>", "<font>x</font>"},
        {"<a href=\"https://vovezaz.test/plans?a=1&b=2\">plans</a>",
         "<a href=\"https://vovezaz.test/plans?a=1&amp;b=2\">plans</a>"},
        {"<a href=\"file:///etc/passwd\">f</a>", "<a>f</a>"},
        {"<script>fetch('http://a')</script>ok<style>*{}</style>", "ok"},
        {"<head><title>t</title></head><body bgcolor=red>b</body>", "b"},
        {"<!-- <img src=http://a> -->c<!DOCTYPE html>", "c"},
        {"1 < 2 > 0 &amp; &#39; &#x27; & x", "1 &lt; 2 &gt; 0 &amp; &#39; &#x27; &amp; x"},
        {"<<img src=http://a>", "&lt;"},
        {"unclosed <img src=http://a", "unclosed &lt;img src=http://a"},
        {"<table background=\"http://a\"><tr><td>c</td></tr></table>", "c"},
        {"<link rel=stylesheet href=http://a>t", "t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(SafeMarkup::html(QString::fromUtf8(c.in)).toStdString(), std::string(c.out));
    }
}

TEST(SafeMarkupTest, TakesLinearTimeOnHostileInput) {
    // Shapes that make a naive scanner look ahead to the end for every '<'.
    const QString shapes[] = {QString("<").repeated(200000), QString("<a").repeated(100000),
                              QString("<script>").repeated(50000), QString("<!--").repeated(50000),
                              QString("&#").repeated(100000)};
    for (const QString& input : shapes) {
        QElapsedTimer timer;
        timer.start();
        const QString out = SafeMarkup::html(input);
        EXPECT_LT(timer.elapsed(), 2000) << input.left(10).toStdString();
        EXPECT_FALSE(out.contains("<script")) << input.left(10).toStdString();
    }
}

TEST_F(KitElementsTest, TextsPickTheLanguage) {
    QQuickItem* row = show("CountdownTimerRow { duration: 59; isBoxed: true }");
    ASSERT_NE(row, nullptr);
    QObject* caption = find(window, "hoursCaption");
    EXPECT_EQ(caption->property("text").toString(), "Hours");
    useRussian();
    EXPECT_EQ(caption->property("text").toString(), "Часы");
    EXPECT_EQ(find(window, "secondsCaption")->property("text").toString(), "Секунды");
}

TEST_F(KitElementsTest, CountdownShowsHoursModuloADayMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {25 * 3600 + 3 * 60 + 7, "01:03:07"},   {59, "00:00:59"}, {59.9, "00:00:59"},
        {23 * 3600 + 59 * 60 + 59, "23:59:59"}, {0, "00:00:00"},  {-5, "00:00:00"},
    };
    QQuickItem* row = show("CountdownTimerRow { }");
    ASSERT_NE(row, nullptr);
    QObject* text = find(window, "countdownText");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        row->setProperty("duration", c.seconds);
        EXPECT_EQ(text->property("text").toString(), c.text);
    }
    EXPECT_EQ(colorOf(text, "shownColor"), kDarkHint);
}

TEST_F(KitElementsTest, BoxedCountdownVariants) {
    struct Case {
        const char* properties;
        qreal boxWidth;
        bool captions;
        qreal colonLift;
        QColor boxFill;
        std::optional<QColor> boxBorder;
        QColor digit;
    };
    const Case cases[] = {
        {"", 40, true, 36, kDarkPrimary, kDarkHint, kDarkHint},
        {"isInverted: true", 40, true, 36, kDarkHint, kDarkHint, kDarkPrimary},
        {"isCompact: true", 28, false, 4, kDarkPrimary, std::nullopt, kDarkHint},
        {"isCompact: true; isInverted: true", 28, false, 4, kDarkHint, kDarkPrimary, kDarkPrimary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        QQuickItem* row = show(QByteArray("CountdownTimerRow { isBoxed: true; duration: 3727; ") +
                               c.properties + " }");
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(find(window, "countdownText")->isVisible());
        QQuickItem* box = find(window, "minutes1");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->width(), c.boxWidth);
        EXPECT_EQ(find(box, "digit")->property("text").toString(), "2");
        EXPECT_EQ(colorOf(find(box, "digit"), "shownColor"), c.digit);
        EXPECT_EQ(colorOf(box, "fillColor"), c.boxFill);
        EXPECT_EQ(box->property("showsBorder").toBool(), c.boxBorder.has_value());
        if (c.boxBorder) {
            EXPECT_EQ(colorOf(box, "borderColor"), *c.boxBorder);
        }
        EXPECT_EQ(find(window, "hoursCaption")->isVisible(), c.captions);
        QQuickItem* colon = find(window, "colonHours");
        EXPECT_EQ(colon->property("lift").toReal(), c.colonLift);
        window->close();
    }
}

TEST_F(KitElementsTest, ContainerBorderAndFillRules) {
    struct Case {
        const char* properties;
        QColor fill;
        std::optional<QColor> border;
    };
    const Case cases[] = {
        {"", kDarkHint, std::nullopt},
        {"isPrimary: true", kDarkPrimary, std::nullopt},
        {"color: \"#123456\"; isPrimary: true", QColor("#123456"), std::nullopt},
        {"hasBorder: true", kDarkHint, kDarkHint},
        {"hasBorder: true; isBorderPrimary: true", kDarkHint, kDarkPrimary},
        {"hasBorder: true; isBorderPrimary: true; isBorderFocus: true", kDarkHint, kDarkFocus},
        {"isRedBorder: true", kDarkHint, kRed},
        {"isRedBorder: true; hasBorder: true; isBorderFocus: true", kDarkHint, kRed},
        // Border colour flags without hasBorder draw nothing.
        {"isBorderPrimary: true; isBorderFocus: true", kDarkHint, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        QQuickItem* box = show(QByteArray("ContainerApp { radius: 8; width: 50; height: 20; ") +
                               c.properties + " }");
        ASSERT_NE(box, nullptr);
        QObject* rect = find(window, "containerBox");
        EXPECT_EQ(colorOf(rect, "color"), c.fill);
        auto* pen = rect->property("border").value<QObject*>();
        EXPECT_EQ(pen->property("width").toReal(), c.border ? 1 : 0);
        if (c.border) {
            EXPECT_EQ(colorOf(pen, "color"), *c.border);
        }
        EXPECT_EQ(rect->property("radius").toReal(), 8);
        window->close();
    }
}

TEST_F(KitElementsTest, ContainerSizesToItsChildAndPadding) {
    QQuickItem* box = show(
        "ContainerApp { radius: 4; padding: PaddingApp.symmetric({horizontal: 20}); "
        "child: Item { implicitWidth: 30; implicitHeight: 10 } }");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width(), 70);
    EXPECT_EQ(box->height(), 10);
    QQuickItem* child = find(window, "containerChild");
    EXPECT_EQ(child->x(), 20);
    EXPECT_FALSE(find(window, "containerShadow")->isVisible());
}

TEST_F(KitElementsTest, PaginationDotWidths) {
    struct Case {
        int count;
        int current;
        std::vector<qreal> widths;
    };
    const Case cases[] = {
        {3, 1, {8, 16, 8}}, {2, 0, {16, 8}}, {3, 5, {8, 8, 8}}, {3, -1, {8, 8, 8}}, {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count * 10 + c.current);
        QQuickItem* dots = show("SlidesPagination { count: " + QByteArray::number(c.count) +
                                "; currentIndex: " + QByteArray::number(c.current) + " }");
        ASSERT_NE(dots, nullptr);
        EXPECT_EQ(dots->height(), 8);
        for (size_t i = 0; i < c.widths.size(); ++i) {
            QQuickItem* dot = find(window, ("paginationDot" + std::to_string(i)).c_str());
            ASSERT_NE(dot, nullptr);
            EXPECT_EQ(dot->width(), c.widths[i]);
            EXPECT_EQ(dot->height(), 8);
        }
        EXPECT_EQ(find(window, ("paginationDot" + std::to_string(c.widths.size())).c_str()),
                  nullptr);
        window->close();
    }
}

TEST_F(KitElementsTest, QrCodeReplacesTheLoaderAtTheSameHeight) {
    QQuickItem* qr = show("QrImageApp { }", 400, 400);
    ASSERT_NE(qr, nullptr);
    QQuickItem* loader = find(window, "qrLoader");
    QQuickItem* code = find(window, "qrCode");
    EXPECT_TRUE(loader->isVisible());
    EXPECT_FALSE(code->isVisible());
    EXPECT_EQ(loader->width(), 64);
    EXPECT_EQ(qr->height(), 280);

    qr->setProperty("qrData", "https://example.com/2MSU/qgv0o829?id&device");
    EXPECT_FALSE(loader->isVisible());
    EXPECT_TRUE(code->isVisible());
    EXPECT_EQ(qr->height(), 280);
    EXPECT_EQ(code->width(), 280);
    // Level L, smallest version for 43 bytes: version 3, 29 modules a side.
    EXPECT_EQ(code->property("moduleCount").toInt(), 29);
}

// Phones scan the sign-in code off the screen: in either theme the code is dark on light with a
// quiet zone of at least four modules, and what the window shows decodes to the link.
TEST_F(KitElementsTest, TheQrCodeReadsBackInBothThemes) {
    const QString link = *SubscriptionInfoState::qrAuthLink(
        QStringLiteral("https://go.vovezaz.example"), QStringLiteral("acc-2041"),
        QStringLiteral("Office PC & laptop"));
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        if (light) useLightTheme();
        QQuickItem* qr = show("QrImageApp { }", 400, 400);
        ASSERT_NE(qr, nullptr);
        qr->setProperty("qrData", link);
        QQuickItem* code = find(window, "qrCode");
        ASSERT_NE(code, nullptr);
        const int module = code->property("modulePixels").toInt();
        const int side = code->property("moduleCount").toInt();
        ASSERT_GT(module, 1) << "whole pixels per module";

        const QImage shown = window->grabWindow();
        const QRect box =
            code->mapRectToScene(QRectF(0, 0, code->width(), code->height())).toRect();
        const QImage picture = shown.copy(box);
        const auto lightness = [&](int x, int y) { return qGray(picture.pixel(x, y)); };
        // The dark modules start where the quiet zone ends, at least four modules in.
        int firstDark = -1;
        for (int x = 0; x < picture.width() && firstDark < 0; ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (lightness(x, y) < 128) {
                    firstDark = x;
                    break;
                }
        ASSERT_GE(firstDark, 0);
        EXPECT_GE(firstDark, 4 * module);
        EXPECT_EQ(firstDark, (picture.width() - side * module) / 2);
        // The field is light and the finder pattern's corner dark.
        EXPECT_GT(lightness(firstDark - 2 * module, picture.height() / 2), 200);
        EXPECT_LT(lightness(firstDark + module / 2, firstDark + module / 2), 60);

        EXPECT_EQ(qr_decoder::decode(picture), std::optional<QString>(link));
        window->close();
    }
}

TEST_F(KitElementsTest, LoaderSizesAndPercent) {
    QQuickItem* loader = show("CircularProgressLoader { percent: 40; strokeWidth: 10 }");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->width(), 112);
    QObject* text = find(window, "loaderPercent");
    EXPECT_EQ(text->property("text").toString(), "40%");
    EXPECT_EQ(colorOf(text, "shownColor"), kDarkHint);
    EXPECT_EQ(colorOf(loader, "ringColor"), kRed);
    EXPECT_TRUE(find(window, "loaderRing")->isVisible());

    loader->setProperty("isSpinning", false);
    EXPECT_FALSE(find(window, "loaderRing")->isVisible());
    loader->setProperty("percent", QVariant());
    EXPECT_EQ(loader->width(), 64);
    EXPECT_FALSE(find(window, "loaderPercent")->isVisible());
}

// The animations under `root` that tick now: running and not paused; and repeating timers that
// run (the ring turns in timed steps).
int tickingAnimations(QObject* root) {
    int ticking = 0;
    for (QObject* object : root->findChildren<QObject*>()) {
        if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool() &&
            !object->property("paused").toBool())
            ++ticking;
        if (object->inherits("QQmlTimer") && object->property("running").toBool() &&
            object->property("repeat").toBool())
            ++ticking;
    }
    return ticking;
}

// An endless animation in a window gone to the tray, or on a page kept behind another one, would
// wake the process 60 times a second for nothing seen.
TEST_F(KitElementsTest, EndlessAnimationsTurnOnlyWhileTheyCanBeSeen) {
    const char* const components[] = {
        "PulsingCircle { width: 200; height: 200; connected: true }",
        "PulsingCircle { width: 200; height: 200; busy: true }",
        "CircularProgressLoader { isSpinning: true }",
        "ShimmerListItem { width: 300 }",
    };
    for (const char* component : components) {
        SCOPED_TRACE(component);
        QQuickItem* item = show(QByteArray("Item { anchors.fill: parent; ") + component + " }");
        ASSERT_NE(item, nullptr);
        EXPECT_GT(tickingAnimations(window), 0);

        window->hide();
        EXPECT_EQ(tickingAnimations(window), 0);
        window->show();
        EXPECT_GT(tickingAnimations(window), 0);
        window->showMinimized();
        EXPECT_EQ(tickingAnimations(window), 0);
        window->showNormal();
        EXPECT_GT(tickingAnimations(window), 0);

        // A page kept loaded but not shown.
        item->setVisible(false);
        EXPECT_EQ(tickingAnimations(window), 0);
        item->setVisible(true);
        EXPECT_GT(tickingAnimations(window), 0);
        window->close();
    }
}

// Every endless animation of the views stops while its window is hidden or minimised; the ones the
// test above cannot show alone (pages and popups over their holders) are held to it here.
TEST(EndlessAnimationSourcesTest, EveryEndlessAnimationWaitsForItsWindow) {
    static const QRegularExpression opening(
        QStringLiteral(R"(^(\s*)(\w+\s+on\s+\w+|\w*(Animation|Animator))\s*\{\s*$)"));
    const auto files = testsupport::appSources({QStringLiteral("*.qml")});
    ASSERT_GE(files.size(), 100);
    int endless = 0;
    for (const auto& [path, text] : files) {
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (!lines[i].contains(QStringLiteral("loops: Animation.Infinite"))) continue;
            ++endless;
            // The animation's block: the nearest opening above, less indented, to its close.
            const qsizetype indent = lines[i].size() - lines[i].trimmed().size();
            int first = i - 1;
            QRegularExpressionMatch found;
            for (; first >= 0; --first) {
                found = opening.match(lines[first]);
                if (found.hasMatch() && found.capturedLength(1) < indent) break;
            }
            ASSERT_GE(first, 0) << path.toStdString() << ":" << i + 1;
            int last = first + 1;
            const QString close = found.captured(1) + u'}';
            while (last < lines.size() && lines[last] != close) ++last;
            const QString block = lines.mid(first, last - first + 1).join(u'\n');
            EXPECT_TRUE(block.contains(QStringLiteral("Window.visibility !== Window.Hidden")) &&
                        block.contains(QStringLiteral("Window.visibility !== Window.Minimized")))
                << path.toStdString() << ":" << first + 1 << "\n"
                << block.toStdString();
        }
    }
    // The splash ring, the loader, the list's shimmer, the check's bar, the captcha's refresh and
    // the payment page's runner. (The connect ring turns by a timer; the test above holds it.)
    EXPECT_GE(endless, 6);
}

TEST_F(KitElementsTest, ErrorTextSwitchesFillAndTextTogether) {
    QQuickItem* strip = show("ErrorText { width: 300; text: \"Oops\" }");
    ASSERT_NE(strip, nullptr);
    auto* label = qobject_cast<QQuickItem*>(find(window, "errorTextLabel"));
    EXPECT_EQ(colorOf(strip, "color"), kDarkHint);  // the dark theme's disabled colour
    EXPECT_EQ(colorOf(label, "shownColor"), kDarkPrimary);
    EXPECT_EQ(label->x(), 24);
    // A message at the body size in a rounded strip with room above and below it.
    EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 20);
    EXPECT_GT(strip->property("radius").toReal(), 0);
    EXPECT_GT(label->y(), 0);
    EXPECT_GT(strip->height(), label->y() + label->height());

    strip->setProperty("isError", true);
    EXPECT_EQ(colorOf(strip, "color"), kRed);
    EXPECT_EQ(colorOf(label, "shownColor"), QColor::fromRgba(0xFFFDFDFD));
}

// Whether two colours are within `tolerance` of each other in every channel.
bool closeColour(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The connect ring: a red border while idle, the theme's disabled colour while busy or
// connected, and a glow just outside it that fades into the page. Each look is painted once and
// kept: a press turns the ring busy and then connected, and painting the look again each time
// held the connect's replies back behind the frame. The looks not shown yet are painted ahead,
// so only the first one shown is painted while the window waits for it.
TEST_F(KitElementsTest, TheRingShowsItsLooksAndPaintsEachOnce) {
    const QColor page = QColor::fromRgb(0x10, 0x10, 0x10);
    QQuickItem* ring =
        show("color: '#101010'\nPulsingCircle { x: 50; y: 50; width: 200; height: 200 }", 300, 300);
    ASSERT_NE(ring, nullptr);
    const struct {
        const char* look;
        bool connected;
        bool busy;
        QColor border;
    } looks[] = {{"idle", false, false, kRed},
                 {"busy", false, true, kDarkHint},
                 {"connected", true, false, kDarkHint}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& look : looks) {
            SCOPED_TRACE(look.look);
            ring->setProperty("notConnected", !look.connected);
            ring->setProperty("connected", look.connected);
            ring->setProperty("busy", look.busy);
            const QImage shot = window->grabWindow();
            // The border (radius 92 to 100 around the middle) at four places, whatever its turn.
            for (const QPoint at :
                 {QPoint(150, 54), QPoint(246, 150), QPoint(150, 246), QPoint(54, 150)})
                EXPECT_TRUE(closeColour(shot.pixelColor(at), look.border))
                    << shot.pixelColor(at).name().toStdString();
            // Glowing just outside it; the page itself far from it.
            EXPECT_FALSE(closeColour(shot.pixelColor(150, 47), page, 12));
            EXPECT_TRUE(closeColour(shot.pixelColor(150, 150), page, 2));
            EXPECT_TRUE(closeColour(shot.pixelColor(2, 2), page, 2));
        }
    }
    QObject* picture = find(window, "pulsingCirclePicture");
    ASSERT_NE(picture, nullptr);
    int painted = 0;
    QMetaObject::invokeMethod(picture, "picturesPainted", Q_RETURN_ARG(int, painted));
    EXPECT_EQ(painted, 3);
    int paintedForAFrame = 0;
    QMetaObject::invokeMethod(picture, "picturesPaintedForAFrame",
                              Q_RETURN_ARG(int, paintedForAFrame));
    EXPECT_EQ(paintedForAFrame, 1);
}

TEST_F(KitElementsTest, TrafficBarFillsItsShareAndIsAbsentWithoutAValue) {
    QQuickItem* bar = show("AvailableTrafficIndicator { width: 200 }");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->height(), 0);

    bar->setProperty("value", 0.25);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->height(), 0);
    EXPECT_EQ(find(window, "trafficFill")->width(), 50);
    EXPECT_EQ(colorOf(find(window, "trafficFill"), "color"), kRed);
    EXPECT_EQ(colorOf(find(window, "trafficTrack"), "color"), kDarkFocus);
    bar->setProperty("backgroundColor", QColor("#123456"));
    EXPECT_EQ(colorOf(find(window, "trafficTrack"), "color"), QColor("#123456"));
    // A value past the ends is held to the bar.
    bar->setProperty("value", 1.5);
    EXPECT_EQ(find(window, "trafficFill")->width(), 200);
}

TEST_F(KitElementsTest, PicturesFollowTheThemeAndPlaceTheirChild) {
    QQuickItem* icon = show("AppIcon { size: 48; radius: 12 }");
    ASSERT_NE(icon, nullptr);
    QObject* image = find(window, "appIconImage");
    EXPECT_EQ(icon->width(), 48);
    EXPECT_EQ(image->property("source").toUrl().toString(),
              "qrc:/assets/images/svg/app_icon_light.svg");
    useLightTheme();
    EXPECT_EQ(image->property("source").toUrl().toString(), "qrc:/assets/images/svg/app_icon.svg");
    window->close();

    QQuickItem* girl = show(
        "GirlWithSphere { width: 400; height: 200; alignmentX: -1; "
        "child: Rectangle { implicitWidth: 100; implicitHeight: 100 } }");
    ASSERT_NE(girl, nullptr);
    QQuickItem* square = find(window, "girlWithSphereSquare");
    EXPECT_EQ(square->width(), 36);  // 18 % of the shorter side
    EXPECT_EQ(square->x(), 0);
    EXPECT_NEAR(square->y(), (200 - 36) * 1.155 / 2, 0.01);
}

TEST_F(KitElementsTest, LogoReadsUpwardsAndDividerTakesItsColour) {
    QQuickItem* logo = show("LogoTitle { }");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(find(window, "logoName")->property("shownText").toString(), "ZODO");
    QQuickItem* vpn = find(window, "logoVpn");
    EXPECT_EQ(vpn->property("shownText").toString(), "VPN");
    EXPECT_EQ(vpn->rotation(), 270);
    window->close();

    QQuickItem* divider = show("DividerApp { width: 100 }");
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->height(), 2);
    EXPECT_EQ(colorOf(divider, "color"), kDarkFocus);
    divider->setProperty("isAccent", true);
    EXPECT_EQ(colorOf(divider, "color"), kRed);
}

// Shrink to fit: the label's size gives way to the box it is given, down to the minimum only;
// without the mode nothing shrinks.
TEST_F(KitElementsTest, TextShrinksToFitItsBoxDownToTheMinimum) {
    const struct {
        const char* properties;
        bool shrinks;
        bool atMinimum;
    } cases[] = {
        {"width: 60; fontSizeMode: Text.HorizontalFit; overflow: TextApp.Ellipsis", true, false},
        {"width: 400; height: 12; fontSizeMode: Text.Fit", true, false},
        {"width: 10; fontSizeMode: Text.HorizontalFit; minimumSize: 14; "
         "overflow: TextApp.Ellipsis",
         true, true},
        {"width: 400; fontSizeMode: Text.HorizontalFit; overflow: TextApp.Ellipsis", false, false},
        {"width: 60; overflow: TextApp.Ellipsis", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        QQuickItem* text = show(QByteArray("TextApp { text: \"White list server\"; "
                                           "style: TextNumberStyle.Title; ") +
                                c.properties + " }");
        ASSERT_NE(text, nullptr);
        settle();
        QQuickItem* label = find(window, "textAppLabel");
        // The drawn size follows the box; the style's stays 24.
        EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 24);
        const qreal contentHeight = label->property("contentHeight").toReal();
        const qreal contentWidth = label->property("contentWidth").toReal();
        if (c.shrinks) {
            EXPECT_LE(contentWidth, text->width() + 0.5);
            EXPECT_LT(contentHeight, 24);
        } else {
            EXPECT_GE(contentHeight, 24);
        }
        if (c.atMinimum) {
            EXPECT_GE(contentHeight, 14);
        }
        window->close();
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// An address wraps at its own parts ("@", ".") before it breaks a word, and shows the same
// characters.
TEST_F(KitElementsTest, AnAddressWrapsBeforeItsPartsRatherThanInsideAWord) {
    QQuickItem* text = show(
        "TextApp { width: 150; isAddress: true; style: TextNumberStyle.Body; "
        "text: \"somebody.with.a.long.address@vovezaz.test\" }");
    ASSERT_NE(text, nullptr);
    QQuickItem* label = find(window, "textAppLabel");
    const QString shown = label->property("text").toString();
    EXPECT_EQ(QString(shown).remove(QChar(0x200B)), "somebody.with.a.long.address@vovezaz.test");
    // Every line starts with a part boundary, so no line ends inside "vovezaz".
    QStringList lines;
    QTextLayout layout(shown, label->property("font").value<QFont>());
    layout.setTextOption(QTextOption(Qt::AlignLeft));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(150);
        lines << shown.mid(line.textStart(), line.textLength()).remove(QChar(0x200B));
    }
    layout.endLayout();
    ASSERT_GT(lines.size(), 1) << lines.join('|').toStdString();
    for (const QString& line : lines.mid(1))
        EXPECT_TRUE(line.startsWith('.') || line.startsWith('@')) << lines.join('|').toStdString();
    EXPECT_GT(label->property("lineCount").toInt(), 1);
}

}  // namespace

// The screenshot tool against the real app root: what it names and shoots for each kind of view,
// and that a QML warning or a page that is not the one asked for fails the run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>

#include "core/config/window/window_app.h"
#include "cut_check.h"
#include "presentation/router/route_table.h"
#include "screenshot_runner.h"
#include "shot_states.h"

using screenshots::Outcome;
using testing::HasSubstr;

namespace {

// A state's text argument follows the language of the shot; other arguments stay as they are.
TEST(ShotStatesTest, ArgumentsInALanguageTakeThatLanguagesText) {
    // Three kinds of value: a map built by inLanguage(), a plain string, and an ordinary map.
    // argumentsIn() replaces a map only if it holds exactly two entries, one of them "@en", so
    // "plain", with a single key "en" and no at sign, must come back untouched.
    const QVariantMap arguments{{"title", screenshots::inLanguage("FREE", "БЕСПЛАТНЫЙ")},
                                {"value", "10%"},
                                {"plain", QVariantMap{{"en", "x"}}}};
    for (const auto& [language, title] : {std::pair{"en", "FREE"}, {"ru", "БЕСПЛАТНЫЙ"}}) {
        const QVariantMap resolved = screenshots::argumentsIn(arguments, language);
        EXPECT_EQ(resolved.value("title").toString(), QString::fromUtf8(title));
        EXPECT_EQ(resolved.value("value"), arguments.value("value"));
        EXPECT_EQ(resolved.value("plain"), arguments.value("plain"));
    }
}

// A text a shot hands its view in the other language is a problem of the run; what is no
// text, a code, an address or the line sent with the logs is not.
TEST(ShotStatesTest, ArgumentsInTheOtherLanguageAreNamedAsProblems) {
    // Exactly one argument is wrong in each language: "message" is the only Cyrillic string, and
    // "title" is the only checked string with two Latin words in a row. The code and the origin
    // hold no such pair, "logText" is skipped by its key although its text would match, and
    // "count" is skipped because it is not a string.
    const QVariantMap arguments{
        {"title", "Connection error"},
        {"message", QString::fromUtf8("Проверьте соединение")},
        {"code", "PROMO2025"},
        {"origin", "https://pay.vovezaz.test"},
        {"logText", "CONNECTION ERROR"},
        {"count", 3},
        {"both", screenshots::inLanguage("Try again", QString::fromUtf8("Попробуйте снова"))}};
    for (const auto& [language, wrongKey] : {std::pair{"en", "message"}, {"ru", "title"}}) {
        SCOPED_TRACE(language);
        // Arguments are resolved first because languageProblems() looks at strings only: left as a
        // map, "both" would be passed over instead of being checked in the shot's language.
        const QStringList problems =
            screenshots::languageProblems(screenshots::argumentsIn(arguments, language), language);
        ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
        EXPECT_THAT(problems[0].toStdString(), HasSubstr(wrongKey));
    }
}

// The name must be Latin-1. The entry's host is left at its default, so a test that needs another
// page sets it on the result. An empty `file` means the view has no QML of its own.
ViewEntry entry(const char* name, ViewEntry::Kind kind, QVariantMap samples = {},
                const char* file = "") {
    return ViewEntry{QString::fromLatin1(name), QString::fromLatin1(file), kind,
                     std::move(samples)};
}

// Runs the whole tool with its output in the caller's directory. The caller must keep `dir` alive
// until it has read the images, since QTemporaryDir deletes its folder when destroyed.
// FAKE_CORE_PATH has to be defined by the build as a string literal.
Outcome shoot(const QTemporaryDir& dir, const QList<ViewEntry>& views, const QStringList& only) {
    screenshots::Options options;
    options.outputDir = dir.path();
    options.corePath = QStringLiteral(FAKE_CORE_PATH);
    options.only = only;
    return screenshots::run(options, views);
}

// Stops at plan(), so no picture is taken. addShotStates() appends to a registry that lasts for
// the whole process, so each test here registers under a view name of its own; a reused name would
// collect the states of both.
TEST(ScreenshotRunnerTest, AViewWithStatesIsShotOncePerStateWithItsArgumentsAndStaging) {
    // The stage captures this local by reference, while the registry keeps the stage after the
    // test returns. It may therefore run only within this test.
    int staged = 0;
    screenshots::addShotStates("StatefulPopup", {{"idle", {}, [&staged] { ++staged; }},
                                                 {"error", {{"error", "boom"}, {"kept", 2}}, {}}});
    const QList<ViewEntry> views = {
        entry("StatefulPopup", ViewEntry::Kind::Popup, {{"kept", 1}, {"plain", true}})};
    QStringList problems;
    QHash<QString, screenshots::Target> byName;
    // Keyed by name, so the checks below do not depend on the order in which plan() returns the
    // targets.
    for (const screenshots::Target& target : screenshots::plan(views, {"StatefulPopup"}, &problems))
        byName.insert(target.name, target);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    ASSERT_EQ(byName.keys().size(), 2);
    // "idle" brings no arguments and gets the view's samples as they are. For "error" the state
    // wins over the sample: "kept" goes from 1 to 2, "plain" stays, and "error" is added.
    EXPECT_EQ(byName.value("StatefulPopup_idle").arguments,
              (QVariantMap{{"kept", 1}, {"plain", true}}));
    EXPECT_EQ(byName.value("StatefulPopup_error").arguments,
              (QVariantMap{{"kept", 2}, {"plain", true}, {"error", "boom"}}));
    // Asserted before the call, because calling an empty std::function throws
    // std::bad_function_call.
    ASSERT_TRUE(byName.value("StatefulPopup_idle").stage);
    byName.value("StatefulPopup_idle").stage();
    EXPECT_EQ(staged, 1);
    EXPECT_FALSE(byName.value("StatefulPopup_error").stage);
}

// A state's paneHost decides the kind of shot: empty keeps the popup a dialog over /home, while a
// page with a side pane turns it into a pane shot at that page.
TEST(ScreenshotRunnerTest, AStateMayActOnTheShownViewOrShowAPopupInASidePane) {
    int acted = 0;
    // The fields are positional: suffix, arguments, stage, act, paneHost, popupOptions. Empty
    // braces hold the places in between, so a new field in ShotState must go at the end or these
    // rows change meaning.
    screenshots::addShotStates(
        "PaneablePopup",
        {{"dialog", {}, {}, [&acted](QQuickItem*) { ++acted; }, {}, {{"isFullScreen", true}}},
         {"in_settings", {{"mode", "pane"}}, {}, {}, "/settings"},
         {"in_home", {}, {}, {}, "/home"},
         {"nowhere", {}, {}, {}, "/faq"}});
    QStringList problems;
    QHash<QString, screenshots::Target> byName;
    for (const screenshots::Target& target : screenshots::plan(
             {entry("PaneablePopup", ViewEntry::Kind::Popup)}, {"PaneablePopup"}, &problems))
        byName.insert(target.name, target);
    // Four states give three targets and one problem: a state whose host has no side pane is
    // dropped, not shot as a dialog instead.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_THAT(problems[0].toStdString(), HasSubstr("/faq has no side pane"));
    ASSERT_EQ(byName.size(), 3);
    const screenshots::Target dialog = byName.value("PaneablePopup_dialog");
    EXPECT_EQ(dialog.kind, screenshots::ShotKind::Popup);
    EXPECT_EQ(dialog.location, "/home");
    ASSERT_TRUE(dialog.act);
    // A null view will do here because this act only counts its calls.
    dialog.act(nullptr);
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(dialog.options, (QVariantMap{{"isFullScreen", true}}));
    const screenshots::Target pane = byName.value("PaneablePopup_in_settings");
    EXPECT_EQ(pane.kind, screenshots::ShotKind::Pane);
    EXPECT_EQ(pane.location, "/settings");
    EXPECT_EQ(pane.arguments, (QVariantMap{{"mode", "pane"}}));
    EXPECT_FALSE(pane.act);
    // Dialogs also stand over /home, so the location alone cannot tell the two apart; naming the
    // host is what makes this a pane.
    EXPECT_EQ(byName.value("PaneablePopup_in_home").kind, screenshots::ShotKind::Pane);
}

TEST(ScreenshotRunnerTest, NamesShotsByFilledRouteOrViewAndRefusesFiltersThatNameNothing) {
    // The leading slash goes, inner slashes become underscores and the percent sign becomes a
    // hyphen, so "/product_details/a%20b" gives "product_details_a-20b". With "/" nothing would be
    // left, hence "root". The result is used in the names of the image files.
    const struct {
        const char* location;
        const char* name;
    } names[] = {{"/home", "home"},
                 {"/story/1", "story_1"},
                 {"/product_details/a%20b", "product_details_a-20b"},
                 {"/", "root"}};
    for (const auto& c : names)
        EXPECT_EQ(screenshots::shotName(QString::fromLatin1(c.location)), c.name) << c.location;

    // The sample "id" fills the route's placeholder, so "7" gives /story/7 and the name story_7,
    // and the sample "extra" arrives as the target's extra. A route without samples is filled with
    // 1, as product_details_1 shows.
    const QList<ViewEntry> views = {
        entry("StoryViewerScreen", ViewEntry::Kind::Page, {{"id", "7"}, {"extra", 3}}),
        entry("SomePopup", ViewEntry::Kind::Popup), entry("SomePane", ViewEntry::Kind::Pane)};
    QStringList problems;
    const QList<screenshots::Target> targets = screenshots::plan(views, {}, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    QHash<QString, screenshots::Target> byName;
    for (const screenshots::Target& target : targets) byName.insert(target.name, target);
    EXPECT_EQ(byName.value("story_7").location, "/story/7");
    EXPECT_EQ(byName.value("story_7").extra, QVariant(3));
    EXPECT_EQ(byName.value("product_details_1").view, "ProductDetail");
    // Neither entry names a host: a popup then goes over /home and a pane into /settings.
    EXPECT_EQ(byName.value("SomePopup").location, "/home");
    EXPECT_EQ(byName.value("SomePane").location, "/settings");
    // Every route but the redirect, plus the popup, the pane and the bundled sheets.
    const QList<screenshots::Target> sheets = screenshots::sheets();
    // Checked separately because an empty list would still satisfy the sum below.
    EXPECT_FALSE(sheets.isEmpty());
    // Three views were passed but only two are added: the page entry supplies samples for a route
    // that is already counted and makes no target of its own.
    EXPECT_EQ(targets.size(), route_table::routes().size() - 1 + 2 + sheets.size());
    EXPECT_EQ(byName.value("sheet_buttons").kind, screenshots::ShotKind::Sheet);
    EXPECT_EQ(byName.value("sheet_buttons").sheet,
              QUrl("qrc:/qt/qml/VoveZaz/screenshot_sheets/sheet_buttons.qml"));

    // plan() adds to the list it is given without clearing it. Both calls below share one list,
    // which fixes the order of the two problems checked after them.
    problems.clear();
    // Here the host comes from the entry itself, not from a state's paneHost; the refusal is
    // worded the same way.
    ViewEntry badHost = entry("HomelessPane", ViewEntry::Kind::Pane);
    badHost.host = QStringLiteral("/faq");
    screenshots::plan({badHost}, {}, &problems);
    // "story_7" matches a target and raises nothing, so the only complaint is about the second
    // filter.
    screenshots::plan(views, {"story_7", "nothing_here"}, &problems);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_THAT(problems[0].toStdString(), HasSubstr("/faq has no side pane"));
    EXPECT_THAT(problems[1].toStdString(), HasSubstr("nothing_here"));
}

TEST(ScreenshotRunnerTest, ShootsAPageAPopupAPaneAndASheetInBothThemesAndBothLanguages) {
    QTemporaryDir dir;
    // Views without a file: the router shows a placeholder named after them.
    const QList<ViewEntry> views = {entry("SamplePopupWithoutView", ViewEntry::Kind::Popup),
                                    entry("SamplePaneWithoutView", ViewEntry::Kind::Pane)};
    // The filters take several forms: a route pattern with its placeholder, the name of a view and
    // the name of a sheet.
    const Outcome outcome =
        shoot(dir, views,
              {"/story/:id", "SamplePopupWithoutView", "SamplePaneWithoutView", "sheet_buttons"});
    EXPECT_TRUE(outcome.ok()) << outcome.problems.join('\n').toStdString();
    // Four targets in two themes and two languages: 4 x 2 x 2 = 16.
    ASSERT_EQ(outcome.shots.size(), 16);

    QSet<QString> files;
    QHash<QString, QString> shown;
    for (const screenshots::Shot& shot : outcome.shots) {
        files.insert(QFileInfo(shot.file).fileName());
        // The four variants of a target share one name, so each overwrites the one before and the
        // texts checked below are those of the last variant.
        shown.insert(shot.name, shot.shown);
        const QImage image(shot.file);
        // QImage is null when the file is missing or cannot be decoded; the assertion names that
        // file before its size is compared.
        ASSERT_FALSE(image.isNull()) << shot.file.toStdString();
        EXPECT_EQ(image.size(), WindowApp::kWindowSize);
    }
    for (const char* name :
         {"story_1", "SamplePopupWithoutView", "SamplePaneWithoutView", "sheet_buttons"})
        for (const char* variant : {"dark_en", "dark_ru", "light_en", "light_ru"})
            EXPECT_TRUE(files.contains(QStringLiteral("%1_%2.png").arg(name, variant)))
                << name << "_" << variant;
    // `shown` tells what stood on the screen, in a form that differs by kind: a page with its
    // location and view, a popup or sheet over a page, a pane in one.
    EXPECT_EQ(shown.value("story_1"), "page /story/1 StoryViewerScreen");
    EXPECT_EQ(shown.value("SamplePopupWithoutView"), "popup SamplePopupWithoutView over /home");
    EXPECT_EQ(shown.value("SamplePaneWithoutView"), "pane SamplePaneWithoutView in /settings");
    EXPECT_EQ(shown.value("sheet_buttons"), "sheet sheet_buttons over /home");

    // The theme reached the pages: their backgrounds differ.
    const QImage dark(dir.filePath("story_1_dark_en.png"));
    const QImage light(dir.filePath("story_1_light_en.png"));
    // A pixel near the top left corner stands for the background. Language and route are the same
    // in both images, so the theme is the intended difference.
    EXPECT_NE(dark.pixel(5, 5), light.pixel(5, 5));
}

// The press comes after the view has settled and before the grab; a press of a name the view
// does not show fails the run. The popup in its home pane stands where the pane is.
TEST(ScreenshotRunnerTest, PressesOfAStateShowInTheShotAndAMissingNameFailsIt) {
    // A list and not a counter, so that a press without effect shows up as a false among the four
    // values.
    QList<bool> pressed;
    int withBackend = 0;
    // Both states press "step", but only the first has a stage and records the result. The stage
    // adds 1 when it finds a backend and 0 when it does not.
    screenshots::addShotStates(
        "PressingPopup", {{"pressed",
                           {},
                           [&withBackend] { withBackend += screenshots::backend() != nullptr; },
                           [&pressed](QQuickItem* view) {
                               // press() sends its events synchronously and then drains the event
                               // queue, so the property can be read on the next line.
                               screenshots::press(view, "step");
                               pressed << view->property("pressed").toBool();
                           }},
                          {"pane_pressed",
                           {},
                           {},
                           [](QQuickItem* view) { screenshots::press(view, "step"); },
                           "/home"}});
    const ViewEntry pressing =
        entry("PressingPopup", ViewEntry::Kind::Popup, {}, "screenshot_test/pressing_popup.qml");
    QTemporaryDir dir;
    const Outcome outcome = shoot(dir, {pressing}, {"PressingPopup"});
    EXPECT_TRUE(outcome.ok()) << outcome.problems.join('\n').toStdString();
    // Two states in four variants give 8 shots, yet `pressed` and `withBackend` reach only 4,
    // since the pane state feeds neither.
    ASSERT_EQ(outcome.shots.size(), 8);
    EXPECT_EQ(pressed, QList<bool>(4, true));
    // Stages reach the run's local backend, and only while the run lasts.
    EXPECT_EQ(withBackend, 4);
    EXPECT_EQ(screenshots::backend(), nullptr);
    for (const screenshots::Shot& shot : outcome.shots) {
        SCOPED_TRACE(shot.file.toStdString());
        // "PressingPopup_pane_pressed" contains the word and "PressingPopup_pressed" does not; a
        // new state with "pane" in its suffix would be taken for a pane shot.
        const bool pane = shot.name.contains("pane");
        EXPECT_EQ(shot.shown,
                  pane ? "pane PressingPopup in /home" : "popup PressingPopup over /home");
        const QImage image(shot.file);
        // The dialog is centred; the pane stands in the right half.
        const QPoint inside = pane ? QPoint(image.width() * 3 / 4, image.height() / 2)
                                   : QPoint(image.width() / 2, image.height() / 2);
        // Green is the colour expected of the view once pressed, so this fails if the grab came
        // before the press took effect. In an image 1000 pixels wide the pane is probed at x = 750
        // and the dialog at x = 500.
        EXPECT_EQ(image.pixelColor(inside), QColor(0, 255, 0));
    }

    // The same QML file under another view name, so that the two states registered above are not
    // shot again. press() itself only logs a warning; the run has to turn that into a problem and
    // put the shot's name in front.
    screenshots::addShotStates(
        "MissedPopup",
        {{"missed", {}, {}, [](QQuickItem* view) { screenshots::press(view, "nothing_here"); }}});
    QTemporaryDir other;
    const Outcome missed = shoot(
        other,
        {entry("MissedPopup", ViewEntry::Kind::Popup, {}, "screenshot_test/pressing_popup.qml")},
        {"MissedPopup"});
    EXPECT_FALSE(missed.ok());
    EXPECT_THAT(missed.problems.join('\n').toStdString(),
                HasSubstr("[MissedPopup_missed dark en] nothing visible named nothing_here"));
}

// Each expected text starts with the shot's name, theme and language. The first also pins a line
// of warning_popup.qml, so moving the faulty line in that file means changing it here too.
TEST(ScreenshotRunnerTest, AQmlWarningOrAPageThatLeavesFailsTheRunNamingTheShot) {
    const struct {
        ViewEntry view;
        const char* only;
        const char* expected;
    } cases[] = {
        {entry("WarningPopup", ViewEntry::Kind::Popup, {}, "screenshot_test/warning_popup.qml"),
         "WarningPopup",
         "[WarningPopup dark en] qrc:/qt/qml/VoveZaz/screenshot_test/"
         "warning_popup.qml:9: ReferenceError: missingThing is not defined"},
        // The story route now shows a page that goes to the FAQ by itself.
        {entry("StoryViewerScreen", ViewEntry::Kind::Page, {}, "screenshot_test/leaving_page.qml"),
         "story_1",
         "[story_1 dark en] shows \"page /faq FaqScreen\" instead of \"page /story/1 "
         "StoryViewerScreen\""},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // One view and one filter per run, so a problem found can only come from the case at hand.
        const Outcome outcome = shoot(dir, {c.view}, {c.only});
        EXPECT_FALSE(outcome.ok()) << c.only;
        EXPECT_THAT(outcome.problems.join('\n').toStdString(), HasSubstr(c.expected)) << c.only;
    }
}

// What the cut check lists: only drawn items sliced by an edge the user cannot scroll past.
TEST(CutCheckTest, ListsItemsSlicedByAWindowOrAFixedBoxButNotByAScrollingOne) {
    // The window ends at y = 200. An item from 1 to 201 is let off as rounding, one from 180 to
    // 220 is sliced, and one starting at 210 is wholly outside. In the boxes 50 high, "a" spans 30
    // to 70 and is cut at 50; its child "b" spans the same range but is not listed again.
    const struct {
        // Printed with a failure, since the cases share one loop and their object names repeat.
        const char* what;
        const char* body;      // inside a 300 x 200 window
        QStringList expected;  // object names listed, in order
    } cases[] = {
        {"fits", R"(Rectangle { objectName: "a"; width: 100; height: 200 })", {}},
        {"one pixel of rounding",
         R"(Rectangle { objectName: "a"; y: 1; width: 100; height: 200 })",
         {}},
        {"the window's edge",
         R"(Rectangle { objectName: "a"; y: 180; width: 100; height: 40 })",
         {"a"}},
        {"wholly below is hidden, not sliced",
         R"(Rectangle { objectName: "a"; y: 210; width: 100; height: 40 })",
         {}},
        {"a clipping box, once for the cut item and not its children",
         R"(Item { clip: true; width: 100; height: 50
               Rectangle { objectName: "a"; y: 30; width: 50; height: 40
                   Rectangle { objectName: "b"; width: 10; height: 40 } }
               Text { objectName: "c"; y: 45; text: "cut text"; font.pixelSize: 20 } })",
         {"a", "c"}},
        {"a box that does not clip cuts nothing",
         R"(Item { width: 100; height: 50
               Rectangle { objectName: "a"; y: 30; width: 50; height: 40 } })",
         {}},
        {"a Flickable that scrolls",
         R"(Flickable { clip: true; width: 100; height: 50; contentHeight: 70
               Rectangle { objectName: "a"; y: 30; width: 50; height: 40 } })",
         {}},
        {"a Flickable that cannot scroll",
         R"(Flickable { clip: true; interactive: false; width: 100; height: 50; contentHeight: 70
               Rectangle { objectName: "a"; y: 30; width: 50; height: 40 } })",
         {"a"}},
        {"a scrolling Flickable itself below the window's edge",
         R"(Flickable { clip: true; y: 100; width: 100; height: 150; contentHeight: 300
               Rectangle { objectName: "a"; y: 80; width: 50; height: 40 } })",
         {"a"}},
        {"clipped on purpose",
         R"(Item { clip: true; width: 100; height: 50; property bool clipsOnPurpose: true
               Rectangle { objectName: "a"; y: 30; width: 50; height: 40 } })",
         {}},
        {"a full-screen frame that lets the page behind show through",
         R"(Rectangle { objectName: "a"; property bool coversWindow: true; color: "transparent"
               width: 300; height: 200
               Rectangle { objectName: "b"; width: 300; height: 120 } })",
         {"a"}},
        {"a full-screen frame of its own colour, or filled by its view",
         R"(Item { width: 300; height: 200
               Rectangle { objectName: "a"; property bool coversWindow: true; width: 300
                   height: 200 }
               Rectangle { objectName: "b"; property bool coversWindow: true
                   color: "transparent"; width: 300; height: 200
                   Item { anchors.fill: parent
                       Rectangle { objectName: "c"; anchors.fill: parent } } } })",
         {}},
        {"a full-screen frame filled in a see-through colour",
         R"(Rectangle { objectName: "a"; property bool coversWindow: true; color: "#80000000"
               width: 300; height: 200 })",
         {"a"}},
        {"invisible or transparent",
         R"(Item { clip: true; width: 100; height: 50
               Rectangle { objectName: "a"; visible: false; y: 30; width: 50; height: 40 }
               Rectangle { objectName: "b"; opacity: 0; y: 30; width: 50; height: 40 } })",
         {}},
    };
    // The coversWindow cases ask whether the page behind shows through. A transparent frame filled
    // for only 120 of its 200 pixels is listed, while one filled completely by a nested item is
    // not. "#80000000" starts with its alpha, about half, so that frame is listed although it has
    // a colour. A Rectangle given no colour is white and passes.
    for (const auto& c : cases) {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The wrapper has the size of the window, so coordinates in a body are also window
        // coordinates. The text is compiled from memory; the URL only gives it an address.
        component.setData(
            QByteArray("import QtQuick\nItem { width: 300; height: 200\n") + c.body + "\n}",
            QUrl("qrc:/cut_check_case.qml"));
        std::unique_ptr<QObject> object(component.create());
        // create() returns null when the QML does not compile, and errorString() then says why.
        ASSERT_TRUE(object) << c.what << component.errorString().toStdString();
        QQuickWindow window;
        window.resize(300, 200);
        // The window is never shown, so its content item is sized by hand instead of relying on a
        // resize event.
        window.contentItem()->setSize(QSizeF(300, 200));
        auto* root = qobject_cast<QQuickItem*>(object.get());
        root->setParentItem(window.contentItem());
        QStringList names;
        // The object name is the first quoted text of each line. With quotes at positions 2 and 4,
        // mid(3, 1) takes the single character between them.
        for (const QString& line : screenshots::cutOffItems(window.contentItem())) {
            const qsizetype open = line.indexOf(u'"');
            names.append(line.mid(open + 1, line.indexOf(u'"', open + 1) - open - 1));
        }
        EXPECT_EQ(names, c.expected)
            << c.what << "\n"
            << screenshots::cutOffItems(window.contentItem()).join('\n').toStdString();
        // `object` owns the root, and `window`, declared later, is destroyed first. Detaching
        // takes the root out of the scene while both still exist.
        root->setParentItem(nullptr);
    }
}

}  // namespace

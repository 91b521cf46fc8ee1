// The split-tunnel page and its popups: the search and the column lists per outbound, how a
// refused website is explained, and the popups in the real app root over the whole app logic and
// the local backend.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "app_harness.h"
#include "app_root_window.h"
#include "core/config/di/service_locator.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/screens/exceptions/exceptions_view.h"
#include "pump_until.h"
#include "view_driver.h"
#include "presentation/router/popup_names.h"

using testsupport::pumpUntil;

namespace {

using testsupport::findAllVisible;
using testsupport::findVisible;
using Outbound = ExceptionOutboundType;
using AddDomainError = ExceptionsView::AddDomainError;

// Builds a website rule with a number of its own, so that lists seeded by hand hold distinct
// entries.
DomainExceptionModel domain(qint64 id, const QString& name, Outbound outbound) {
    DomainExceptionModel rule;
    rule.id = id;
    rule.name = name;
    rule.outbound = outbound;
    return rule;
}

// The name and the identifier are separate on purpose: the page shows the name, while the
// identifier is the executable's file name. The outbound defaults to direct, so proxy rules have
// to say so.
AppExceptionModel app(const QString& name, const QString& identifier,
                      Outbound outbound = Outbound::direct) {
    AppExceptionModel rule;
    rule.name = name;
    rule.appIdentifier = identifier;
    rule.outbound = outbound;
    return rule;
}

// Works on websites and applications alike, since exceptionName() takes either kind. Names come
// back untrimmed and in list order, which lets a test compare both spelling and order.
QStringList names(const QList<ExceptionModel>& entries) {
    QStringList list;
    for (const ExceptionModel& entry : entries) list << exceptionName(entry);
    return list;
}

// ---------- logic ----------

TEST(ExceptionSearchTest, ShowsEntriesWhoseNameHoldsTheTrimmedLowerCasedSearch) {
    // Websites and applications are mixed, with stray spaces and capitals in some names. The
    // filter may clean a name for comparing but must return the entry untouched, so "  Mail Client
    // " is expected with its spaces.
    const QList<ExceptionModel> entries{
        domain(1, QStringLiteral("bank.example.ru"), Outbound::direct),
        app(QStringLiteral("  Mail Client "), QStringLiteral("mail.exe")),
        domain(2, QStringLiteral("shop.EXAMPLE.org"), Outbound::direct),
        app(QStringLiteral("Game"), QStringLiteral("game.exe")),
    };
    const QStringList all = names(entries);
    // Expected names stand in the order of the entries. A search of spaces alone trims to nothing
    // and so shows everything, and "mail client " trims to "mail client", which is found in the
    // trimmed, lower-cased name.
    const struct {
        const char* search;
        QStringList shown;
    } cases[] = {
        {"", all},
        {"    ", all},
        {"EXAMPLE", {"bank.example.ru", "shop.EXAMPLE.org"}},
        {"  example  ", {"bank.example.ru", "shop.EXAMPLE.org"}},
        {"ail c", {"  Mail Client "}},         // anywhere in the name, spaces inside count
        {"mail client ", {"  Mail Client "}},  // the name is trimmed too
        {"me", {"Game"}},
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(names(ExceptionColumn::filtered(entries, QString::fromUtf8(c.search))), c.shown);
    }
}

TEST(ExceptionsViewTest, RefusedWebsitesAreExplainedByTheirCause) {
    // The cause is read from the failure's text, so the wording is part of the contract. "Domain
    // already exists in user rules" means a duplicate, but the shorter "Domain already exists"
    // does not and falls to invalidFormat, as the unknown text about the account does. No failure
    // and an empty text both mean none.
    const struct {
        QVariant failure;
        AddDomainError kind;
    } cases[] = {
        {QVariant(), AddDomainError::none},
        {QVariant(QString()), AddDomainError::none},
        {QStringLiteral("Domain already exists in user rules"), AddDomainError::alreadyAdded},
        {QStringLiteral("Домен уже есть в правилах пользователя"), AddDomainError::alreadyAdded},
        {QStringLiteral("Network error"), AddDomainError::network},
        {QStringLiteral("Invalid domain"), AddDomainError::invalidFormat},
        {QStringLiteral("Domain already exists"), AddDomainError::invalidFormat},
        {QStringLiteral("Exception: no account"), AddDomainError::invalidFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.toString().toStdString());
        EXPECT_EQ(ExceptionsView::addDomainError(c.failure), c.kind);
    }
}

TEST(ExceptionsViewTest, OnlyDomainNamesAreTakenAsWebsites) {
    // 63 characters is the longest label accepted; one letter more is refused in the table below.
    const QString label63(63, u'a');
    // Four labels of 63 and three dots: 255 characters.
    const QString tooLong = QStringList(4, label63).join(u'.');
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {"example.com", true},
        {"news.example.com", true},
        {"my-site.example", true},
        {"localhost", true},
        {"xn--e1afmkfd.xn--p1ai", true},
        {QString::fromUtf8("пример.рф"), true},
        {"1.2.3.4", true},
        {label63 + ".com", true},
        {QString(label63 + u'a') + ".com", false},
        {tooLong.left(253), true},
        {tooLong.left(254), false},
        {QString(500, u'a'), false},
        {"", false},
        {"example..com", false},
        {".example.com", false},
        {"example.com.", false},
        {"-example.com", false},
        {"example-.com", false},
        {"exa_mple.com", false},
        {"example.com/path", false},
        {"https://example.com", false},
        {"exa mple.com", false},
        {"user@example.com", false},
        // Punycode is longer than the letters typed: 60 Cyrillic letters pass 63 there.
        {QString(60, QChar(0x0444)) + ".com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ExceptionsCubit::isValidDomainName(c.name), c.valid);
    }
    // Ties the two classes together: the failure the cubit gives for a bad name must be recognised
    // by the view as its own kind and not fall to invalidFormat. Change the text and the
    // recognition together.
    EXPECT_EQ(ExceptionsView::addDomainError(ExceptionsCubit::notADomainNameFailure()),
              AddDomainError::notADomainName);
}

TEST(ExceptionsViewTest, NewWebsiteIsTrimmedLowerCasedWithTheSelectedOutbound) {
    // Spaces and the tab are cut from both ends and the capitals lowered, while the outbound is
    // taken as passed in.
    const DomainExceptionModel rule =
        ExceptionsView::domainFromInput(QStringLiteral("  News.Example.COM \t"), Outbound::proxy);
    // A rule made from typed input has the id 0, unlike the numbered rules used in the seeded
    // lists.
    EXPECT_EQ(rule.id, 0);
    EXPECT_EQ(rule.name, QStringLiteral("news.example.com"));
    EXPECT_EQ(rule.outbound, Outbound::proxy);
    EXPECT_EQ(toString(DeleteExceptionPopupType::deleteAllApps),
              QStringLiteral("DeleteExceptionPopupType.deleteAllApps"));
}

// ---------- views ----------

class ExceptionsViewsTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    // Bases are constructed before members, so the driver receives the address of a view that does
    // not exist yet. It may keep that pointer but must not use it until the constructor body runs.
    ExceptionsViewsTest() : ViewDriver(&view) {
        view.loadRoot();
        // The start-up load of the account's rules ends before the test puts its own in place
        // (the local backend starts every account with the websites of filled()).
        EXPECT_TRUE(pumpUntil([&] { return exceptions.state().directDomainList.size() == 2; }));
        // Two websites in the state show that the load got that far, not that it has finished.
        // Awaiting one more full load makes seed() the last write; a late result could otherwise
        // replace the seeded applications.
        testsupport::awaitTask(exceptions.loadData());
        exceptions.seed(filled());
        router.go(QStringLiteral("/exceptions"));
        // EXPECT and not ASSERT, because the fatal form returns from the function, which a
        // constructor does not allow. The same holds for the destructor.
        EXPECT_NE(waitFor(QStringLiteral("exceptionsScreen")), nullptr);
    }
    ~ExceptionsViewsTest() override {
        // Closing comes first so that warnings raised during the teardown are caught. This makes a
        // warning in the views fail whichever test caused it.
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // Both outbounds filled; running applications that are not all listed yet.
    static ExceptionsState filled() {
        // The numbers the tests count on: direct has two websites and one application, proxy has
        // one of each. Of the three running applications Game is already listed as direct and Mail
        // as proxy, so the add popup has just Browser left to offer.
        ExceptionsState state;
        state.directDomainList = {domain(1, QStringLiteral("bank.example.ru"), Outbound::direct),
                                  domain(2, QStringLiteral("gosuslugi.ru"), Outbound::direct)};
        state.proxyDomainList = {domain(3, QStringLiteral("youtube.com"), Outbound::proxy)};
        state.defaultAppList = {app(QStringLiteral("Browser"), QStringLiteral("browser.exe")),
                                app(QStringLiteral("Game"), QStringLiteral("game.exe")),
                                app(QStringLiteral("Mail"), QStringLiteral("mail.exe"))};
        state.directAppList = {app(QStringLiteral("Game"), QStringLiteral("game.exe"))};
        state.proxyAppList = {
            app(QStringLiteral("Mail"), QStringLiteral("mail.exe"), Outbound::proxy)};
        return state;
    }

    // Reads the rows on the screen, not the cubit's state, so it also reflects the search and the
    // selected outbound. The rows may lag behind the state, which is why tests poll this after a
    // change.
    QStringList shownNames(QQuickItem* section) {
        QStringList list;
        for (QQuickItem* item : findAllVisible(section, QStringLiteral("exceptionItem")))
            list << item->property("title").toString();
        return list;
    }
    // Looked up anew on each call, so a test does not hold on to a section across a change of the
    // page.
    QQuickItem* websites() { return find(QStringLiteral("websitesSection")); }
    QQuickItem* apps() { return find(QStringLiteral("appsSection")); }
    // A null field gives an empty text, so a poll for an error ends in a timeout and not in a
    // crash.
    QString errorShown(QQuickItem* field) {
        return field ? field->property("errorText").toString() : QString();
    }

    // The order of these members matters. The harness stands first because the references below
    // are fetched from the service locator while the fixture is constructed, and the view stands
    // last so that it is destroyed before the things it shows.
    AppHarness harness{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    ExceptionsCubit& exceptions = sl.get<ExceptionsCubit>();
    testsupport::AppRootWindow view;
};

TEST_F(ExceptionsViewsTest, EmptyColumnsShowOnlyTitlePictureAndAddButton) {
    // The proxy lists stay filled. The page shows the direct outbound, so this also proves that
    // proxy rules do not leak into the direct columns.
    ExceptionsState empty = filled();
    empty.directDomainList.clear();
    empty.directAppList.clear();
    exceptions.seed(empty);
    // Rows of the earlier state have to leave first, or the checks below could still meet the old
    // columns.
    ASSERT_TRUE(waitGone(QStringLiteral("exceptionItem")));

    // With nothing to search or delete, both controls are gone, while the title stays. Compare the
    // next test, where a search without a match keeps them.
    for (QQuickItem* section : {websites(), apps()}) {
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(find(QStringLiteral("deleteAllExceptionsButton"), section), nullptr);
        EXPECT_EQ(find(QStringLiteral("exceptionSearchField"), section), nullptr);
        EXPECT_NE(find(QStringLiteral("exceptionSectionTitle"), section), nullptr);
    }
    EXPECT_NE(find(QStringLiteral("sitesEmptyPicture"), websites()), nullptr);
    EXPECT_NE(find(QStringLiteral("servicesEmptyPicture"), apps()), nullptr);
    EXPECT_NE(find(QStringLiteral("addWebsiteButton"), websites()), nullptr);
    EXPECT_NE(find(QStringLiteral("addAppButton"), apps()), nullptr);
}

TEST_F(ExceptionsViewsTest, SearchFiltersItsOwnColumnAndKeepsHeaderAndFieldOnNoMatch) {
    ASSERT_TRUE(pumpUntil([&] { return shownNames(websites()).size() == 2; }));
    EXPECT_EQ(shownNames(websites()), (QStringList{"bank.example.ru", "gosuslugi.ru"}));
    EXPECT_EQ(shownNames(apps()), QStringList{"Game"});

    // Capitals are typed to show that the field's text reaches the case-insensitive filter: "BANK"
    // leaves "bank.example.ru".
    typeInto(find(QStringLiteral("exceptionSearchField"), websites()), QStringLiteral("BANK"));
    ASSERT_TRUE(pumpUntil([&] { return shownNames(websites()).size() == 1; }));
    EXPECT_EQ(shownNames(websites()), QStringList{"bank.example.ru"});
    EXPECT_EQ(shownNames(apps()), QStringList{"Game"});  // the other column keeps its own

    // Goes to the field that still has the keyboard. No website holds "zzz", so the column runs
    // empty through the search alone.
    typeText(QStringLiteral("zzz"));
    ASSERT_TRUE(pumpUntil([&] { return shownNames(websites()).isEmpty(); }));
    // The picture is the one of an empty column, but the field must stay, or the user could not
    // take the search back, and the delete button stays because the rules still exist.
    EXPECT_NE(find(QStringLiteral("sitesEmptyPicture"), websites()), nullptr);
    EXPECT_NE(find(QStringLiteral("deleteAllExceptionsButton"), websites()), nullptr);
    EXPECT_NE(find(QStringLiteral("exceptionSearchField"), websites()), nullptr);
}

TEST_F(ExceptionsViewsTest, OutboundButtonsSwitchEveryListAndTheHint) {
    // The same item is read before and after the switch, so its text has to change in place.
    QQuickItem* hint = find(QStringLiteral("exceptionHintText"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->property("text").toString().contains(QStringLiteral("will not work")));

    click(find(QStringLiteral("outboundButton_proxy")));
    // The state changes first and the rows follow, so each has a wait of its own. The applications
    // are read once the websites have switched.
    ASSERT_TRUE(pumpUntil([&] { return exceptions.state().selectedOutbound == Outbound::proxy; }));
    ASSERT_TRUE(pumpUntil([&] { return shownNames(websites()) == QStringList{"youtube.com"}; }));
    EXPECT_EQ(shownNames(apps()), QStringList{"Mail"});
    // This looks for the bare letters "not", so even a word such as "another" in the proxy hint
    // would fail here.
    EXPECT_FALSE(hint->property("text").toString().contains(QStringLiteral("not")));
}

TEST_F(ExceptionsViewsTest, AddWebsiteSendsTheCleanDomainAndExplainsRefusals) {
    // Proxy is chosen first because direct is the default: the outbound in the request then proves
    // that the selection was used.
    click(find(QStringLiteral("outboundButton_proxy")));
    ASSERT_TRUE(pumpUntil([&] { return exceptions.state().selectedOutbound == Outbound::proxy; }));

    click(find(QStringLiteral("addWebsiteButton")));
    QQuickItem* dialog = waitForPopup(PopupNames::kAddDomainExceptionPopup);
    ASSERT_NE(dialog, nullptr);
    typeInto(find(QStringLiteral("addDomainField"), dialog), QStringLiteral("  News.Example.COM "));
    // Cleared just before the click, so requests from the start-up loads cannot be mistaken for
    // the one under test.
    harness.backend.clearRequests();
    click(find(QStringLiteral("addDomainButton"), dialog));
    ASSERT_TRUE(
        waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kAddDomainExceptionPopup)));
    // Stays empty when no matching request was sent, and then both comparisons below fail. With
    // several matches the last one counts.
    QJsonObject sent;
    for (const auto& request : harness.backend.requests())
        if (request.method == "POST" && request.path.startsWith("/app/routing/domains/"))
            sent = request.jsonBody();
    EXPECT_EQ(sent.value(u"domain").toString(), QStringLiteral("news.example.com"));
    EXPECT_EQ(sent.value(u"outbound").toString(), QStringLiteral("proxy"));
    // One seeded proxy website and the new one make two, with the new one at the end; the direct
    // list keeps its own two.
    ASSERT_EQ(exceptions.state().proxyDomainList.size(), 2);
    EXPECT_EQ(exceptions.state().proxyDomainList.last().name, QStringLiteral("news.example.com"));
    EXPECT_EQ(exceptions.state().directDomainList.size(), 2);

    // Refusals keep the popup open with the typed text and say why.
    const char* const kNotADomain =
        "Enter a domain name such as example.com: letters, digits and hyphens between dots, up "
        "to 253 characters";
    // Named, so that the bytes outlive the table, which holds just a pointer to them.
    const QByteArray fiveHundred(500, 'w');
    // The first domain is refused although proxy is selected and the existing rule is direct: a
    // website may be listed once, whatever its outbound. Keep the offline case last, because the
    // ports it closes are not opened again.
    const struct {
        const char* typed;
        bool offline;
        const char* shown;
    } cases[] = {
        // The local backend holds this domain for every account already.
        {"bank.example.ru", false, "Domain is already added"},
        {"   ", false, kNotADomain},
        {"bad_name.example", false, kNotADomain},
        {fiveHundred.constData(), false, kNotADomain},
        {"other.example.com", true, "Network error. Check your connection and try again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Closing the connection on all of the backend's ports leaves no other port to try, so the
        // failure surfaces as a network error.
        if (c.offline)
            for (quint16 port : harness.backend.ports())
                harness.backend.setPortMode(port,
                                            devbackend::DevBackend::PortMode::closeConnection);
        click(find(QStringLiteral("addWebsiteButton")));
        dialog = waitForPopup(PopupNames::kAddDomainExceptionPopup);
        ASSERT_NE(dialog, nullptr);
        QQuickItem* field = find(QStringLiteral("addDomainField"), dialog);
        typeInto(field, QString::fromUtf8(c.typed));
        click(find(QStringLiteral("addDomainButton"), dialog));
        EXPECT_TRUE(pumpUntil([&] { return !errorShown(field).isEmpty(); }));
        EXPECT_EQ(errorShown(field), QString::fromUtf8(c.shown));
        // The text stays exactly as typed, not in its cleaned form: three spaces remain three
        // spaces, so the user can correct the entry.
        EXPECT_EQ(field->property("text").toString(), QString::fromUtf8(c.typed));
        EXPECT_NE(popup(PopupNames::kAddDomainExceptionPopup), nullptr);
        // The duplicate and the offline case are left out, since their refusal comes from the
        // exchange with the backend and not from the name check.
        if (!c.offline && QString::fromUtf8(c.shown) == QString::fromUtf8(kNotADomain)) {
            // Refused here: the backend never saw it.
            for (const auto& request : harness.backend.requests())
                EXPECT_FALSE(request.method == "POST" &&
                             request.path.startsWith("/app/routing/domains/") &&
                             request.jsonBody().value(u"domain").toString() ==
                                 QString::fromUtf8(c.typed).trimmed().toLower());
        }
        // Closes the popup without adding, so the next case starts with a fresh field and no old
        // error.
        click(find(QStringLiteral("addDomainLaterButton"), dialog));
        ASSERT_TRUE(
            waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kAddDomainExceptionPopup)));
    }
    // Still the two from before the loop: none of the refused entries got into the list.
    EXPECT_EQ(exceptions.state().proxyDomainList.size(), 2);
}

TEST_F(ExceptionsViewsTest, DeletingAllWebsitesOfProxyLeavesTheDirectOnes) {
    click(find(QStringLiteral("outboundButton_proxy")));
    // Waits for the proxy rows before pressing the button, since the deletion applies to the
    // selected outbound.
    ASSERT_TRUE(pumpUntil([&] { return shownNames(websites()) == QStringList{"youtube.com"}; }));
    click(find(QStringLiteral("deleteAllExceptionsButton"), websites()));
    QQuickItem* dialog = waitForPopup(PopupNames::kDeleteExceptionPopup);
    ASSERT_NE(dialog, nullptr);
    // The same popup serves single and bulk deletions, so the question has to name what is about
    // to go.
    EXPECT_EQ(find(QStringLiteral("deleteExceptionQuestion"), dialog)->property("text").toString(),
              QStringLiteral("Are you sure you want to delete all website exceptions?"));
    click(find(QStringLiteral("confirmDeleteExceptionButton"), dialog));
    ASSERT_TRUE(waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kDeleteExceptionPopup)));
    // One list of the four changes. Direct websites and proxy applications are counted because
    // they share the outbound or the kind with the deleted ones.
    EXPECT_TRUE(exceptions.state().proxyDomainList.isEmpty());
    EXPECT_EQ(exceptions.state().directDomainList.size(), 2);
    EXPECT_EQ(exceptions.state().proxyAppList.size(), 1);
}

TEST_F(ExceptionsViewsTest, DeletingOneRuleShowsItAndRemovesOnlyIt) {
    QList<QQuickItem*> rows = findAllVisible(apps(), QStringLiteral("listTileButtonIcon"));
    // Only Game is listed as a direct application, so the single icon belongs to it.
    ASSERT_EQ(rows.size(), 1);
    click(rows.first());
    QQuickItem* dialog = waitForPopup(PopupNames::kDeleteExceptionPopup);
    ASSERT_NE(dialog, nullptr);
    QQuickItem* shown = find(QStringLiteral("deleteExceptionEntry"), dialog);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("title").toString(), QStringLiteral("Game"));
    // Inside the popup the entry has no delete icon of its own.
    EXPECT_EQ(find(QStringLiteral("listTileButtonIcon"), shown), nullptr);
    click(find(QStringLiteral("confirmDeleteExceptionButton"), dialog));
    ASSERT_TRUE(waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kDeleteExceptionPopup)));
    // Mail is the application under proxy and must survive the removal of Game.
    EXPECT_TRUE(exceptions.state().directAppList.isEmpty());
    EXPECT_EQ(exceptions.state().proxyAppList.size(), 1);
}

TEST_F(ExceptionsViewsTest, AppPopupKeepsTicksAcrossClosingAndAddsThemToTheSelectedOutbound) {
    // Add with nothing ticked closes and changes nothing.
    click(find(QStringLiteral("addAppButton")));
    QQuickItem* dialog = waitForPopup(PopupNames::kAddServiceExceptionsPopup);
    ASSERT_NE(dialog, nullptr);
    // Applications already listed under either outbound are left out: of Browser, Game and Mail
    // only Browser remains. The tiles may appear after the popup itself, hence the wait.
    ASSERT_TRUE(pumpUntil([&] {
        return findAllVisible(dialog, QStringLiteral("addAppTile")).size() == 1;  // Browser
    }));
    click(find(QStringLiteral("addAppsButton"), dialog));
    ASSERT_TRUE(
        waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kAddServiceExceptionsPopup)));
    // Still just Game, so an empty choice adds nothing.
    EXPECT_EQ(exceptions.state().directAppList.size(), 1);

    // A tick, then the popup closed without adding: the tick stays.
    click(find(QStringLiteral("addAppButton")));
    dialog = waitForPopup(PopupNames::kAddServiceExceptionsPopup);
    ASSERT_NE(dialog, nullptr);
    QQuickItem* tile = waitFor(QStringLiteral("addAppTile"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->property("title").toString(), QStringLiteral("Browser"));
    click(tile);
    // The tick is recorded in the cubit's state and not just in the tile, which is how it can
    // outlive the popup.
    ASSERT_TRUE(pumpUntil([&] { return exceptions.state().addedApps.size() == 1; }));
    EXPECT_TRUE(tile->property("value").toBool());
    // A search narrows the list and goes with the popup.
    typeInto(find(QStringLiteral("addAppsSearchField"), dialog), QStringLiteral("zzz"));
    EXPECT_TRUE(pumpUntil([&] { return exceptions.searchText() == QStringLiteral("zzz"); }))
        << exceptions.searchText().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("addAppTile"), dialog) == nullptr; }));
    // Takes the popup away without pressing its button, as opposed to the first part, where the
    // button closed it.
    router.pop();
    ASSERT_TRUE(
        waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kAddServiceExceptionsPopup)));
    // Closing treats the two differently: the search is dropped, so the next opening shows the
    // whole list, but the ticked application is kept.
    EXPECT_TRUE(exceptions.searchText().isEmpty());
    EXPECT_EQ(exceptions.state().addedApps.size(), 1);

    // The tick was made while direct was selected. It carries no outbound of its own, so the one
    // selected when the button is pressed decides.
    click(find(QStringLiteral("outboundButton_proxy")));
    ASSERT_TRUE(pumpUntil([&] { return exceptions.state().selectedOutbound == Outbound::proxy; }));
    click(find(QStringLiteral("addAppButton")));
    dialog = waitForPopup(PopupNames::kAddServiceExceptionsPopup);
    ASSERT_NE(dialog, nullptr);
    tile = waitFor(QStringLiteral("addAppTile"));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->property("value").toBool());
    click(find(QStringLiteral("addAppsButton"), dialog));
    ASSERT_TRUE(
        waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kAddServiceExceptionsPopup)));
    // Mail and the added Browser make two, the new one last with the proxy outbound. The ticks are
    // then cleared, so they cannot be added a second time.
    ASSERT_EQ(exceptions.state().proxyAppList.size(), 2);
    EXPECT_EQ(exceptions.state().proxyAppList.last().name, QStringLiteral("Browser"));
    EXPECT_EQ(exceptions.state().proxyAppList.last().outbound, Outbound::proxy);
    EXPECT_TRUE(exceptions.state().addedApps.isEmpty());

    // Every running application listed now: nothing more to add.
    click(find(QStringLiteral("addAppButton")));
    dialog = waitForPopup(PopupNames::kAddServiceExceptionsPopup);
    ASSERT_NE(dialog, nullptr);
    // Game is under direct, Mail and Browser under proxy: all three are taken, so a text and a
    // button to go on replace the list.
    EXPECT_NE(waitFor(QStringLiteral("allAppsAddedText")), nullptr);
    click(find(QStringLiteral("allAppsAddedContinueButton"), dialog));
    EXPECT_TRUE(
        waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kAddServiceExceptionsPopup)));
}

// Many running applications: the list scrolls, and its bar stands beside the rows, covering
// none of their ticks.
TEST_F(ExceptionsViewsTest, TheAppListsScrollBarCoversNoTick) {
    ExceptionsState many = filled();
    // Thirty more on top of the three give 33 running applications. Game and Mail are already
    // listed, so 31 tiles are offered, which the test relies on to be more than the popup can show
    // at once.
    for (int i = 0; i < 30; ++i)
        many.defaultAppList.append(
            app(QStringLiteral("Tool %1").arg(i), QStringLiteral("tool%1.exe").arg(i)));
    exceptions.seed(many);
    click(find(QStringLiteral("addAppButton")));
    QQuickItem* dialog = popup(QStringLiteral("AddServiceExceptionsPopup"));
    ASSERT_NE(dialog, nullptr);
    QQuickItem* bar = nullptr;
    // Assigns and tests in one step; the bar pointer is valid once the assertion has passed.
    ASSERT_TRUE(
        pumpUntil([&] { return (bar = find(QStringLiteral("addAppsScrollBar"))) != nullptr; }));
    // Positions are measured after this, because a popup or a list still moving would give
    // rectangles that do not belong together.
    settle();
    // The bar and the tiles may have different parents, so both are mapped to scene coordinates
    // before their edges are compared.
    const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    const QList<QQuickItem*> tiles = findAllVisible(dialog, QStringLiteral("addAppTile"));
    // Guards the loop below, which would pass without checking anything if no tile were found.
    ASSERT_GT(tiles.size(), 3);
    for (QQuickItem* tile : tiles) {
        const QRectF tileRect = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        // Touching edges are allowed, an overlap is not. The whole tile is compared, which covers
        // the tick wherever it stands in the row.
        EXPECT_LE(tileRect.right(), barRect.left())
            << tile->property("title").toString().toStdString();
    }
    router.pop();
    ASSERT_TRUE(waitGone(QStringLiteral("routerEntry_AddServiceExceptionsPopup")));
}

TEST_F(ExceptionsViewsTest, RefusedSingleDeletionKeepsThePopupAndTheRule) {
    // The path is a pattern with the user and the rule's id left open, so the refusal holds for
    // whichever website is deleted.
    harness.backend.setReply(QStringLiteral("DELETE"),
                             QStringLiteral("/app/routing/domains/{user}/{id}"),
                             devbackend::Reply::json(QJsonObject{{"detail", "refused"}}, 500));
    QList<QQuickItem*> rows;
    // The lambda refills the list on each turn, so the rows clicked below are from the pass that
    // found both websites.
    ASSERT_TRUE(pumpUntil([&] {
        rows = findAllVisible(websites(), QStringLiteral("listTileButtonIcon"));
        return rows.size() == 2;
    }));
    click(rows.first());
    QQuickItem* dialog = waitForPopup(PopupNames::kDeleteExceptionPopup);
    ASSERT_NE(dialog, nullptr);
    click(find(QStringLiteral("confirmDeleteExceptionButton"), dialog));
    // The error in the state marks the refusal as handled. Running until idle then gives a wrong
    // closing of the popup time to happen before it is checked for.
    ASSERT_TRUE(pumpUntil([&] { return exceptions.state().isError; }));
    testsupport::runUntilIdle();
    EXPECT_NE(popup(PopupNames::kDeleteExceptionPopup), nullptr);
    // Both the state and the rows are compared, so a rule removed early on the screen alone would
    // show up too.
    EXPECT_EQ(exceptions.state().directDomainList.size(), 2);
    EXPECT_EQ(shownNames(websites()), (QStringList{"bank.example.ru", "gosuslugi.ru"}));
    click(find(QStringLiteral("cancelDeleteExceptionButton"), dialog));
    EXPECT_TRUE(waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kDeleteExceptionPopup)));
}

TEST_F(ExceptionsViewsTest, ACompletedSignInReloadsTheAccountsRulesWhileThePageIsShown) {
    AuthCubit& auth = sl.get<AuthCubit>();
    // A status found on attaching, or one that is not a completed sign-in, loads nothing.
    auth.setAuthStatus(AuthStatus::enterEmail);
    testsupport::runUntilIdle();
    EXPECT_EQ(exceptions.state().directDomainList.size(), 2);
    // The application tells whether a reload took place. The backend answers two websites, the
    // same number as seeded, so their count looks alike either way, while a reload would take the
    // seeded Game away.
    EXPECT_EQ(exceptions.state().directAppList.size(), 1);  // the seeded rule, not reloaded

    auth.setAuthStatus(AuthStatus::verified);
    // Reloaded: the applications come from the (empty) local table again.
    EXPECT_TRUE(pumpUntil([&] { return exceptions.state().directAppList.isEmpty(); }));
    // The websites are loaded again from the backend, so there are two as before, not four and not
    // none.
    EXPECT_EQ(exceptions.state().directDomainList.size(), 2);
}

// While a popup is open the keyboard is its own: its first field has the focus as it opens,
// Enter acts only on the popup's default (never on the page's button behind it, so no second
// copy stacks up), and Escape closes it from inside its focused field as a click outside would.
TEST_F(ExceptionsViewsTest, KeysGoToTheOpenAddPopupAndNeverToThePageBehind) {
    // Key events and active focus need an active window, and activation is asynchronous, so the
    // test waits for it before the first popup opens.
    view.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const struct {
        const char* opener;
        QString popup;
        const char* field;
        // What two Enters leave under the field: the popup's own default ran (the website's
        // Add refuses an empty name), or nothing (a search has no default).
        const char* errorAfterEnter;
        // The field shows only once the running applications are listed, after the popup.
        bool listedAfterOpening;
    } cases[] = {
        {"addWebsiteButton", PopupNames::kAddDomainExceptionPopup, "addDomainField",
         "Enter a domain name such as example.com: letters, digits and hyphens between dots, up "
         "to 253 characters",
         false},
        {"addAppButton", PopupNames::kAddServiceExceptionsPopup, "addAppsSearchField", "", false},
        {"addAppButton", PopupNames::kAddServiceExceptionsPopup, "addAppsSearchField", "", true},
    };
    // Counts all entries of that name in the view. Two would mean that an Enter pressed the page's
    // button again and opened a second popup on top.
    const auto copies = [&](const QString& name) { return findAll(popupEntry(name)).size(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.opener << (c.listedAfterOpening ? ", listed later" : ""));
        // Kept from before the popup opens. The comparison after Escape shows that just the popup
        // was taken off the route and the page under it stayed.
        const QStringList before = router.getRouterPathList();
        // Seeded as still loading before the click, so the popup opens on its loader without a
        // search field. The filled state below then ends the loading while the popup is open.
        if (c.listedAfterOpening)
            exceptions.seed(filled().copyWith({.isLoadingDefaultLists = true}));
        click(c.opener);
        QQuickItem* dialog = waitForPopup(c.popup);
        ASSERT_NE(dialog, nullptr);
        if (c.listedAfterOpening) {
            ASSERT_NE(waitFor(QStringLiteral("addAppsLoader")), nullptr);
            exceptions.seed(filled());
        }
        QQuickItem* field = waitFor(QString::fromUtf8(c.field));
        ASSERT_NE(field, nullptr);
        // The named field wraps the actual input, and it is the input that takes the keyboard, so
        // the focus is checked there.
        QQuickItem* input = find(QStringLiteral("textFieldInput"), field);
        ASSERT_NE(input, nullptr);
        EXPECT_TRUE(waitUntil([&] { return input->hasActiveFocus(); }))
            << "the first field takes the keyboard as the popup opens";

        // Return is the main key and Enter the one on the keypad. Both are sent because Qt reports
        // them as different keys.
        QTest::keyClick(&view, Qt::Key_Return);
        QTest::keyClick(&view, Qt::Key_Enter);
        // Lets a second popup or a late error appear before the copies are counted.
        testsupport::runUntilIdle();
        EXPECT_EQ(copies(c.popup), 1);
        EXPECT_EQ(errorShown(field).toStdString(), c.errorAfterEnter);

        // Typed keys reach the field without a click.
        typeText(QStringLiteral("ab"));
        // An exact match, so it also shows that the two Enters left nothing in the field.
        EXPECT_TRUE(waitUntil([&] { return field->property("text").toString() == "ab"; }))
            << field->property("text").toString().toStdString();

        // Sent while the input has the focus and holds text: the field must not swallow the key,
        // and a single press has to close the popup.
        QTest::keyClick(&view, Qt::Key_Escape);
        EXPECT_TRUE(waitGone(popupEntry(c.popup)));
        EXPECT_EQ(router.getRouterPathList(), before);
        EXPECT_NE(find(QStringLiteral("exceptionsScreen")), nullptr);
    }
}

}  // namespace

/*
 * Checks the server list on two levels: in a real ListView bound to the holder's models, and in
 * ServerListRows alone, which joins two source models into one. In the first, data runs from the
 * repository through ServerCubit and its regular model to the delegates, and the search text goes
 * the other way through QML. The second needs neither repository nor view: it sets item lists on
 * the source models and compares a compact text of the joined rows. Both walk a table of steps
 * over objects that live on, so a step starts from what the one before left and the order of the
 * table matters.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QQuickItem>
#include <memory>

#include "repository_fixture.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/repositories/server_repository.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/screens/home/server_list/server_list_rows.h"
#include "qml_fixture.h"

using namespace repotest;
using testsupport::awaitTask;
using testsupport::QmlFixture;

namespace {

// Puts a real repository and holder over the fixture's storages. The locator owns the holder, and
// `cubit` is a plain pointer to it, dead once `qml` has emptied the locator. Members are destroyed
// in reverse order, so the holder ends before the repository and language storage it was built
// with.
class ServerListModelTest : public RepositoryFixture {
protected:
    ServerListModelTest() {
        // The same id is the key of the subscription inserted below, which is how the servers
        // there belong to this device.
        setDeviceId(QStringLiteral("device-one"));
        serveSubscriptions();
        QJsonArray servers;
        // All six are given the same type, so the special one is told apart by its name. Three
        // names begin with "Ber", which lets a search leave three rows, one row or none.
        for (const char* name : {"Berlin", "Bern", "Paris", "Bergen", "Oslo", "Whitelist Riga"})
            servers.append(serverJson(QString::fromLatin1(name), QStringLiteral("simple"),
                                      QString::fromLatin1(name).toLower()));
        subscriptions.insert("device-one", subscriptionJson(1, std::nullopt, servers));
        cubit = &sl.registerSingleton(
            std::make_unique<ServerCubit>(logger, repository, languageStorage));
    }

    // The names the list shows, read from its delegates as a user sees them.
    static QStringList shownNames(QObject* list) {
        QStringList names;
        const int count = list->property("count").toInt();
        for (int row = 0; row < count; ++row) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                      Q_ARG(int, row));
            names << (item ? item->property("text").toString() : QStringLiteral("<none>"));
        }
        return names;
    }

    // Looks the row up by the text shown, so a server drawn with " (off)" is not found under its
    // bare name. Gives null when the name is not listed.
    static QQuickItem* delegateOf(QObject* list, const QString& name) {
        const qsizetype row = shownNames(list).indexOf(name);
        QQuickItem* item = nullptr;
        if (row >= 0)
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                      Q_ARG(int, int(row)));
        return item;
    }

    // Declared before the icon loader, whose initializer already reads this path.
    QTemporaryDir flags;
    IconLoaderService iconLoader{logger, flags.path() + QLatin1Char('/')};
    ServerRepository repository{
        logger,     serverApi,       deviceInfo, serversDb,       selectedServerStorage,
        iconLoader, subscriptionApi, configDb,   speedtestStorage};
    LanguageStorage languageStorage;
    ServerCubit* cubit = nullptr;
    QmlFixture qml;  // last: it empties the locator (and so ends the holder) first
};

TEST_F(ServerListModelTest, ListFollowsTheSearchTextAndKeepsTheRowsThatStay) {
    // Five rows of 20 px take 100 of the 400 px, so each regular server has a delegate and
    // itemAtIndex can reach it.
    QObject* view = qml.load(R"qml(
        import QtQuick
        import VoveZaz
        Item {
            width: 200; height: 400
            property alias list: list
            property alias regularCount: list.count
            property int specialCount: ServerCubit.specialServerModel.count
            function type(text) { ServerCubit.searchText = text }
            ListView {
                id: list
                anchors.fill: parent
                model: ServerCubit.regularServerModel
                delegate: Text {
                    required property var modelData
                    required property bool isAvailable
                    height: 20
                    text: modelData.name + (isAvailable ? "" : " (off)")
                }
            }
        }
    )qml");
    ASSERT_NE(view, nullptr);
    auto* list = view->property("list").value<QObject*>();
    ASSERT_NE(list, nullptr);

    awaitTask(cubit->getServers());
    // Six servers are served; the special one goes to the other model, which leaves 5 here.
    ASSERT_TRUE(testsupport::pumpUntil([view] { return view->property("regularCount") == 5; }));
    EXPECT_EQ(view->property("specialCount").toInt(), 1);

    QMetaObject::invokeMethod(list, "forceLayout");
    const QStringList all = shownNames(list);
    ASSERT_EQ(all.size(), 5) << all.join(", ").toStdString();
    // While Berlin stays listed its delegate is the same object: rows change, nothing is reset.
    const QPointer<QQuickItem> berlin(delegateOf(list, "Berlin"));
    ASSERT_FALSE(berlin.isNull());

    struct Case {
        QString text;
        QStringList shown;
        // False means the delegate is not compared, not that it must differ.
        bool sameBerlinDelegate;
    };
    // The two cases after "zzz" and including it skip the delegate check: with no row left
    // Berlin's delegate may be gone, and the cleared search may make a new one.
    const QList<Case> cases = {
        {"b", {"Berlin", "Bern", "Bergen"}, true},
        {"ber", {"Berlin", "Bern", "Bergen"}, true},
        {"berl", {"Berlin"}, true},
        {"BER", {"Berlin", "Bern", "Bergen"}, true},
        {"zzz", {}, false},
        {"", all, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A QML function with an untyped parameter is called with a QVariant; a QString argument
        // would not match it.
        QMetaObject::invokeMethod(view, "type", Q_ARG(QVariant, c.text));
        ASSERT_TRUE(testsupport::pumpUntil(
            [view, &c] { return view->property("regularCount").toInt() == c.shown.size(); }));
        QMetaObject::invokeMethod(list, "forceLayout");
        QStringList expected = c.shown;
        QStringList shown = shownNames(list);
        // (The order is the full list's, checked by the holder's own tests.)
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);
        // Tells "b" from "ber", which leave the same three rows. For "BER" the holder is expected
        // to keep "ber".
        EXPECT_EQ(cubit->state().queryText, c.text.toLower());
        if (c.sameBerlinDelegate) {
            EXPECT_EQ(delegateOf(list, "Berlin"), berlin.data());
        }
    }
}

// The server list's rows: the special list's rows (while shown) above the regular list's, each
// with its section, through every kind of change either list makes; the model checker stops the
// test at the first notification that does not match the rows.
TEST(ServerListRowsTest, FollowTheSpecialAndRegularListsInOrder) {
    // Declaration order counts: the tester is destroyed before the rows it watches, and the rows
    // before the two models whose addresses they were given.
    GadgetListModel<ServerModel> special{&ServerModel::name};
    GadgetListModel<ServerModel> regular{&ServerModel::name};
    special.setScatteredInPlace(true);
    regular.setScatteredInPlace(true);
    ServerListRows rows;
    // Attached while the rows are still empty, so connecting the two source models is checked as
    // well.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    rows.setRegular(&regular);
    rows.setSpecial(&special);
    rows.setSpecialShown(true);
    // Roles are looked up by name, as a QML delegate finds them.
    const int nameRole = rows.roleNames().key("name");
    const int sectionRole = rows.roleNames().key("section");
    ASSERT_EQ(rows.roleNames().value(GadgetListModelBase::kModelDataRole), "modelData");

    // "W1 W2" or "A:5 B": servers by name, with a speed where given.
    const auto list = [](const char* spec) {
        // "A:5 B" gives A with speed 5 and B with speed 0, since a missing second part converts to
        // 0. Skipping empty parts makes "" an empty list instead of one nameless server.
        QList<ServerModel> servers;
        for (const QString& part : QString::fromLatin1(spec).split(u' ', Qt::SkipEmptyParts)) {
            ServerModel server;
            server.name = part.section(u':', 0, 0);
            server.speed = part.section(u':', 1, 1).toLongLong();
            servers << server;
        }
        return servers;
    };
    // "W1/s A:5/l": each row's name, speed where not 0, and section's initial.
    const auto shown = [&] {
        QStringList parts;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QModelIndex index = rows.index(row);
            const auto server =
                rows.data(index, GadgetListModelBase::kModelDataRole).value<ServerModel>();
            // The name role must agree with the whole server handed out under modelData, in each
            // row and after each step.
            EXPECT_EQ(rows.data(index, nameRole).toString(), server.name);
            parts << server.name + (server.speed ? QStringLiteral(":%1").arg(server.speed) : "") +
                         u'/' + rows.data(index, sectionRole).toString().left(1);
        }
        return parts.join(u' ');
    };
    QStringList many;
    QStringList manyShown;
    QStringList everyThird;
    // R0 to R299, and of these the hundred R0, R3 up to R297. Going from one list to the other
    // removes or adds pairs of rows all along the list.
    for (int i = 0; i < 300; ++i) {
        many << QStringLiteral("R%1").arg(i);
        manyShown << QStringLiteral("R%1/l").arg(i);
        if (i % 3 == 0) everyThird << QStringLiteral("R%1").arg(i);
    }
    // Kept in named variables because the table below holds bare pointers into their bytes.
    const QByteArray manySpec = many.join(u' ').toLatin1();
    const QByteArray everyThirdSpec = everyThird.join(u' ').toLatin1();
    // A null list leaves that model as it is, while "" empties it. Speeds and order therefore
    // carry over: A:7 stays until a later step sets the regular list again.
    const struct {
        const char* what;
        const char* special;  // null: shown or hidden only
        const char* regular;
        bool specialShown;
        QString expected;
    } steps[] = {
        {"both filled", "W1 W2", "A B C", true, "W1/s W2/s A/l B/l C/l"},
        {"a location goes", nullptr, "A C", true, "W1/s W2/s A/l C/l"},
        {"a location comes", nullptr, "A B C D", true, "W1/s W2/s A/l B/l C/l D/l"},
        {"locations reordered", nullptr, "D A B C", true, "W1/s W2/s D/l A/l B/l C/l"},
        {"a location's speed", nullptr, "D A:7 B C", true, "W1/s W2/s D/l A:7/l B/l C/l"},
        {"a special server goes", "W2", nullptr, true, "W2/s D/l A:7/l B/l C/l"},
        {"special servers reordered", "W3 W2", nullptr, true, "W3/s W2/s D/l A:7/l B/l C/l"},
        {"special servers hidden", nullptr, nullptr, false, "D/l A:7/l B/l C/l"},
        {"special servers change while hidden", "W1 W3 W2:4", nullptr, false, "D/l A:7/l B/l C/l"},
        {"and are shown again", nullptr, nullptr, true, "W1/s W3/s W2:4/s D/l A:7/l B/l C/l"},
        {"no special server", "", nullptr, true, "D/l A:7/l B/l C/l"},
        {"only special servers", "W1", "", true, "W1/s"},
        {"a long list", nullptr, manySpec.constData(), true,
         QStringLiteral("W1/s ") + manyShown.join(u' ')},
        {"narrowed all over", nullptr, everyThirdSpec.constData(), true,
         QStringLiteral("W1/s ") + everyThird.join(QStringLiteral("/l ")) + QStringLiteral("/l")},
        {"widened all over", "W1 W2", manySpec.constData(), true,
         QStringLiteral("W1/s W2/s ") + manyShown.join(u' ')},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The lists change one after the other, so the tester also sees the state in between; the
        // text is compared after the last change.
        if (step.special) special.setItems(list(step.special));
        if (step.regular) regular.setItems(list(step.regular));
        rows.setSpecialShown(step.specialShown);
        EXPECT_EQ(shown(), step.expected);
    }
}

}  // namespace

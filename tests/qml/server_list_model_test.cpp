#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <memory>

#include "repository_fixture.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/repositories/server_repository.h"
#include "presentation/bloc/server/server_cubit.h"
#include "qml_fixture.h"

using namespace repotest;
using testsupport::awaitTask;
using testsupport::QmlFixture;

namespace {

class ServerListModelTest : public RepositoryFixture {
protected:
    ServerListModelTest() {
        setDeviceId(QStringLiteral("device-one"));
        serveSubscriptions();
        QJsonArray servers;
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

    static QQuickItem* delegateOf(QObject* list, const QString& name) {
        const qsizetype row = shownNames(list).indexOf(name);
        QQuickItem* item = nullptr;
        if (row >= 0)
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                      Q_ARG(int, int(row)));
        return item;
    }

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
        bool sameBerlinDelegate;
    };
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
        EXPECT_EQ(cubit->state().queryText, c.text.toLower());
        if (c.sameBerlinDelegate) {
            EXPECT_EQ(delegateOf(list, "Berlin"), berlin.data());
        }
    }
}

}  // namespace

// Saves server lists into the given database file for ever, so that a test can kill it in the
// middle of a save. Each list holds 200 servers named after the round that wrote them; "saved"
// is printed once the first list is in the file.
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QJsonObject>
#include <cstdio>

#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    SubscriptionServersDatabase servers(logger, QString::fromLocal8Bit(argv[1]));
    QCoro::waitFor(servers.createServersTable());

    for (qint64 round = 0;; ++round) {
        QList<ServerModel> list;
        for (int i = 0; i < 200; ++i) {
            list.append(ServerModel::fromJson(QJsonObject{
                {"name", QStringLiteral("round %1 server %2").arg(round).arg(i)},
                {"location", QStringLiteral("loc%1").arg(i)},
                {"ip", "10.0.0.1"},
                {"distance", round},
                {"icon", "icon.svg"},
            }));
        }
        QCoro::waitFor(servers.saveServers(QStringLiteral("account"), list));
        std::printf("saved %lld\n", static_cast<long long>(round));
        std::fflush(stdout);
    }
}

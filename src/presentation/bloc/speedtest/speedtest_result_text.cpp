/*
 * Builds the plain-text reports of the two diagnostics and flattens such a report to a single
 * line; the functions keep no state and touch no files, so callers pass in every value.
 */
#include "presentation/bloc/speedtest/speedtest_result_text.h"

#include <QStringList>

namespace {

// The separator carries the ten-space indent, so every line but the first is indented.
QString joinLines(const QStringList& lines) {
    return lines.join(QStringLiteral("\n") + QString(10, QLatin1Char(' ')));
}

}  // namespace

QString speedtestResultText(const QString& address, const QString& server, const QString& contact,
                            double downloadSpeed, int downloadTimeMs) {
    // A blank contact leaves the user line empty here, as there is no user id to fall back on.
    return joinLines({
        QStringLiteral("SPEEDTEST RESULT:"),
        address,
        QStringLiteral("platform: windows"),
        QStringLiteral("server: ") + server,
        QStringLiteral("user: ") + contact.trimmed(),
        QStringLiteral("speed: ") + QString::number(downloadSpeed, 'f', 2) +
            QStringLiteral(" MBit/sec."),
        QStringLiteral("download time: ") + QString::number(downloadTimeMs) +
            QStringLiteral(" ms."),
    });
}

QString configCheckResultText(const QString& address, const QString& server, const QString& contact,
                              const QString& userId, std::optional<double> bestSpeed,
                              const std::optional<ConfigModel>& bestConfig) {
    QString user = contact.trimmed();
    // Takes the part before the first underscore: "abc_12" gives "abc", and an id without one is
    // used whole.
    if (user.isEmpty()) user = userId.section(QLatin1Char('_'), 0, 0);
    QString configName = bestConfig ? bestConfig->testName : QString();
    configName.replace(QLatin1Char('-'), QLatin1Char(' '))
        .replace(QLatin1Char('_'), QLatin1Char(' '));
    // Without a best result the report keeps its shape, with speed 0.00 and an empty config name.
    return joinLines({
        QStringLiteral("CONFIG CHECK RESULT:"),
        address,
        QStringLiteral("platform: windows"),
        QStringLiteral("server: ") + server,
        QStringLiteral("user: ") + user,
        QStringLiteral("speed: ") + QString::number(bestSpeed.value_or(0.0), 'f', 2) +
            QStringLiteral(" MBit/sec."),
        QStringLiteral("config: ") + configName,
    });
}

QString resultLogLine(const QString& text) {
    QString line = text;
    // Swaps one for one, so a line break plus its indent becomes eleven spaces.
    for (const QChar c : {QLatin1Char('\n'), QLatin1Char('\t'), QLatin1Char('\r')})
        line.replace(c, QLatin1Char(' '));
    return line;
}

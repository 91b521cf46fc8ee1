/*
 * Splits a link into an action and its parameters by position alone, without checking the scheme,
 * the host or whether the action is known.
 */
#include "core/utils/deeplink/deeplink_app.h"

#include <QUrl>

std::optional<DeeplinkApp> DeeplinkApp::fromAppArgs(const QStringList& args) {
    const QString link = args.isEmpty() ? QStringLiteral("---") : args.first();
    const QStringList pieces = link.split(QLatin1Char('/'));  // empty pieces count
    if (pieces.size() < 4) return std::nullopt;
    return DeeplinkApp{pieces[pieces.size() - 2], {pieces.last()}};
}

// Always gives a link: "x/act?a=1&b" becomes action "act" with "a=1" and "b", and a text without
// "/" is taken whole as the last segment.
std::optional<DeeplinkApp> DeeplinkApp::fromUrl(const QString& text) {
    const QString last = text.split(QLatin1Char('/')).last();
    const QStringList parts = last.split(QLatin1Char('?'));
    DeeplinkApp link{parts.first(), {}};
    // Decoded only after splitting, so an encoded "&", "/" or "?" stays inside its parameter.
    for (qsizetype i = 1; i < parts.size(); ++i)
        for (const QString& piece : parts[i].split(QLatin1Char('&'), Qt::SkipEmptyParts))
            link.params << QUrl::fromPercentEncoding(piece.toUtf8());
    return link;
}

QString DeeplinkApp::toString() const {
    return action + QStringLiteral(": [") + params.join(QStringLiteral(", ")) + QLatin1Char(']');
}

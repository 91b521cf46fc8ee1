#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A parsed deep link: one action word and its parameters. It only parses; DeeplinkCubit decides
// what an action does.
struct DeeplinkApp {
    // The action words the app acts on, compared exactly.
    static inline const QString kPromocodeAction = QStringLiteral("suoj4s3a");  // code
    static inline const QString kAddDeviceAction = QStringLiteral("qgv0o829");  // device id, name
    static inline const QString kOpenPageAction = QStringLiteral("x9nyscqk");   // path pieces

    QString action;
    QStringList params;

    // The first command-line argument: "scheme://host/action/param". Only the last piece can
    // be a parameter. None when it has fewer than four "/"-separated pieces.
    static std::optional<DeeplinkApp> fromAppArgs(const QStringList& args);
    // A link text (a scanned QR code): the last "/"-segment is "action?p1&p2...". Parameters
    // are not split into names and values; each is percent-decoded.
    static std::optional<DeeplinkApp> fromUrl(const QString& text);

    // "action: [p1, p2]"
    QString toString() const;

    friend bool operator==(const DeeplinkApp&, const DeeplinkApp&) = default;
};

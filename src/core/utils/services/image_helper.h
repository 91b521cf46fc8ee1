#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>
#include <QtQml/qqmlregistration.h>

// What a view draws for a server's icon (24 by 24, fitted and centred): `source`, and when
// that cannot be loaded, `fallbackSource` in its own colours. `accent` asks for the accent
// tint (the globe shown for a broken icon).
struct IconImage {
    Q_GADGET
    QML_VALUE_TYPE(iconImage)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString fallbackSource MEMBER fallbackSource)
    Q_PROPERTY(bool accent MEMBER accent)

public:
    QString source;
    QString fallbackSource;
    bool accent = false;

    friend bool operator==(const IconImage&, const IconImage&) = default;
};

// Server icons and notification pictures. Pictures come from the backend's texts, so only
// https addresses are fetched, with a size limit.
class ImageHelper {
public:
    static inline const QString kGlobeAsset = QStringLiteral("qrc:/assets/icons/globe.svg");
    static inline const QString kFlagFolder = QStringLiteral("qrc:/assets/flags/");
    static constexpr qint64 kMaxImageBytes = 5 * 1024 * 1024;

    // A web address (its bundled flag as fallback, the globe where no flag has its code), or
    // base64 SVG text (drawn from a data URL); anything else is logged and gives the accent
    // globe.
    static IconImage buildIcon(const QString& text);

    // The picture's bytes: a data URL, bare base64, or a download over https. None for anything
    // else and on every failure.
    static QCoro::Task<std::optional<QByteArray>> imageUrlToBase64(QString text);

    // Whether an address may be fetched: https; http only to the loopback host while a test
    // allows it.
    static bool isAllowedImageUrl(const QUrl& url);
    static void setAllowLoopbackHttpForTesting(bool allow);
};

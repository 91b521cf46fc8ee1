/*
 * Builds the links that carry a text to mail or a web service. `build` encodes the text and the
 * subject once and appends them to each target's fixed prefix, and `sources` repackages the
 * records as maps that QML can read. No state is kept between calls.
 */
#include "presentation/common_widgets/popup/share_sources.h"

#include <QUrl>
#include <QVariantMap>

// Reserved marks must not survive, or the text would break the query it is put into: "a b&c"
// becomes "a%20b%26c", so the "&" cannot start a new parameter. The result is pure ASCII, which
// makes the Latin-1 conversion lossless.
QString ShareSources::encodeComponent(const QString& text) {
    // toPercentEncoding keeps - . _ ~ and the letters and digits; the rest of the unreserved
    // marks are kept as well.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

QList<ShareSources::Source> ShareSources::build(const QString& text, const QString& mailSubject,
                                                bool isRussian) {
    const QString body = encodeComponent(text);
    const QString subject = encodeComponent(mailSubject);
    // Only the service names share this preposition; the mail title is written out whole because
    // its Russian form uses another one.
    const QString to = isRussian ? QStringLiteral("в") : QStringLiteral("to");
    return {
        {isRussian ? QStringLiteral("через Почту") : QStringLiteral("to Mail"),
         QStringLiteral("assets/icons/email.svg"),
         QStringLiteral("mailto:?subject=") + subject + QStringLiteral("&body=") + body},
        {to + QStringLiteral(" Telegram"), QStringLiteral("assets/icons/telegram.svg"),
         QStringLiteral("https://t.me/share/url?url=") + body},
        {to + QStringLiteral(" WhatsApp"), QStringLiteral("assets/icons/chat_bubble.svg"),
         QStringLiteral("https://wa.me/?text=") + body},
        {to + QStringLiteral(" Facebook"), QStringLiteral("assets/icons/facebook.svg"),
         QStringLiteral("https://www.facebook.com/sharer/sharer.php?u=") + body},
        {to + QStringLiteral(" X (Twitter)"), QStringLiteral("assets/icons/travel_explore.svg"),
         QStringLiteral("https://twitter.com/intent/tweet?text=") + body},
        {to + QStringLiteral(" VK"), QStringLiteral("assets/icons/vpn_lock.svg"),
         QStringLiteral("https://vk.com/share.php?comment=") + body},
    };
}

// The popup reads these keys by name, so a rename here has to be made there too.
QVariantList ShareSources::sources(const QString& text, const QString& mailSubject,
                                   bool isRussian) {
    QVariantList list;
    for (const Source& source : build(text, mailSubject, isRussian))
        list.append(QVariantMap{{QStringLiteral("title"), source.title},
                                {QStringLiteral("iconPath"), source.iconPath},
                                {QStringLiteral("link"), source.link}});
    return list;
}

#include "moc_share_sources.cpp"

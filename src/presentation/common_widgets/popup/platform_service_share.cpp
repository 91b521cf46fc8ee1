/*
 * Shares a text by opening the popup of share targets and passing its answer on. `share` settles
 * the text, hands it over with the mail subject as popup arguments and stays suspended until the
 * popup has answered.
 */
#include <QVariant>
#include <QVariantMap>

#include "core/utils/constant/api_const.h"
#include "core/utils/services/platform_service.h"
#include "presentation/router/popup_names.h"

// Any language code other than "ru" gives the English text.
QString PlatformService::defaultShareText(const QString& languageCode) {
    const bool ru = languageCode == u"ru";
    const QString recommendation =
        ru ? QStringLiteral(
                 "Привет! Хочу порекомендовать отличный VPN – VoveZAZ. Он быстрый, "
                 "безопасный и работает без перебоев!")
           : QStringLiteral(
                 "Hello! I want to recommend an excellent VPN service - VoveZAZ. It's "
                 "fast, secure, and works flawlessly!");
    const QString tryIt = ru ? QStringLiteral("Попробуй: ") : QStringLiteral("Try it: ");
    return recommendation + QStringLiteral("\n\n") + tryIt + ApiConstant::webUrl();
}

QCoro::Task<> PlatformService::share(std::function<void(bool)> afterShareAction,
                                     std::optional<QString> customText, QString mailSubject) {
    // A custom text wins even when it is empty; only an absent one falls back to the default.
    QString text = customText ? *customText : defaultShareText(currentLanguage());
    // These locals live in the coroutine's frame, so they stay valid however long the popup is
    // open.
    QVariantMap arguments{{QStringLiteral("mailSubject"), mailSubject},
                          {QStringLiteral("customText"), text}};
    const QString component = PopupNames::kDesktopSelectShareSourcePopup;
    const PopupOptions options;
    const QVariant result = co_await openPopup(component, arguments, options);
    // The popup answers whether a target was opened, or false from its close control; a
    // click outside it answers nothing.
    if (afterShareAction && result.isValid()) afterShareAction(result.toBool());
}

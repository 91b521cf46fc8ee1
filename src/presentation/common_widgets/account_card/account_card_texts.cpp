/*
 * Turns a subscription state and a language code into the words shown for an account. statusValue,
 * changeDate and subscriptionButton sort the state with kindOf first and then build the text for
 * that kind, so a change in kindOf reaches those three together. The wording is picked in place by
 * language, while the plural forms rest on the categories that AppLocalizations returns. Nothing
 * is kept here between calls, so the functions can be called in any order.
 */
#include "presentation/common_widgets/account_card/account_card_texts.h"

#include "presentation/common_widgets/button/button_style_type.h"
#include "presentation/theme/app_localizations.h"

namespace {

// An exact match on the bare code: "ru_RU" or "RU" does not match and gets the English texts.
bool isRussian(const QString& language) {
    return language == QStringLiteral("ru");
}

QString pick(const QString& language, const QString& english, const QString& russian) {
    return isRussian(language) ? russian : english;
}

// An absent text and a present but empty one count the same, so a label such as "Expires " is not
// shown without its date.
bool hasText(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

}  // namespace

// The order decides when both flags are set: such a state counts as free, not demo. Paid is what
// remains when neither flag is set, even if the state holds no plan, so callers must still check
// plan before they read it.
AccountCardTexts::AccountKind AccountCardTexts::kindOf(const SubscriptionInfoState& state) {
    if (state.isFreePlan) return AccountKind::free;
    if (state.isDemo) return AccountKind::demo;
    return AccountKind::paid;
}

// The number is sorted into a plural category first and the word follows from that. By the Russian
// rules 21 is "one" and gives "день", 3 is "few" and gives "дня", while 11 falls through to
// "дней".
QString AccountCardTexts::dayWord(qint64 days, const QString& language) {
    const QString category =
        AppLocalizations::load(isRussian(language) ? QStringLiteral("ru") : QStringLiteral("en"))
            .pluralCategory(days);
    if (!isRussian(language))
        return category == QStringLiteral("one") ? QStringLiteral("DAY") : QStringLiteral("DAYS");
    if (category == QStringLiteral("one")) return QStringLiteral("день");
    if (category == QStringLiteral("few")) return QStringLiteral("дня");
    return QStringLiteral("дней");
}

QString AccountCardTexts::connectedDevices(qint64 connected, qint64 supported,
                                           const QString& language) {
    const QString count = QString::number(connected);
    if (isRussian(language))
        return supported > 0 ? QStringLiteral("Подключено устройств ") + count +
                                   QStringLiteral(" из ") + QString::number(supported)
                             : QStringLiteral("Подключено устройств: ") + count;
    // With a limit the English noun and verb agree with the limit, not with the connected count: 1
    // of 5 gives "1 of 5 devices are connected", 1 of 1 gives "1 of 1 device is connected".
    if (supported > 0) {
        const bool one = AppLocalizations::load(QStringLiteral("en")).pluralCategory(supported) ==
                         QStringLiteral("one");
        return count + QStringLiteral(" of ") + QString::number(supported) +
               (one ? QStringLiteral(" device is connected")
                    : QStringLiteral(" devices are connected"));
    }
    // Without a limit the connected count itself decides: 1 gives "1 device is connected".
    const bool one =
        AppLocalizations::load(QStringLiteral("en")).pluralCategory(connected) == u"one";
    return count + (one ? QStringLiteral(" device is connected")
                        : QStringLiteral(" devices are connected"));
}

QString AccountCardTexts::statusValue(const SubscriptionInfoState& state, const QString& language) {
    QString value;
    switch (kindOf(state)) {
        case AccountKind::free:
            // A free plan without a traffic limit, or whose traffic is not known, leaves the value
            // empty.
            if (state.trafficInfo && state.trafficInfo->isLimited)
                value = state.trafficInfo->usedTraffic + QLatin1Char('/') +
                        state.trafficInfo->trafficLimit + pick(language, " GB", " ГБ");
            break;
        case AccountKind::demo:
            value = QString::number(state.daysRemaining) + QLatin1Char(' ') +
                    dayWord(state.daysRemaining, language);
            break;
        case AccountKind::paid:
            if (state.plan) value = state.plan->name.value(language);
            break;
    }
    // Upper-casing comes last and covers the whole value, so the unit, the Russian day word and
    // the plan name change too: 3 days read "3 ДНЯ".
    return value.toUpper();
}

QString AccountCardTexts::changeDate(const SubscriptionInfoState& state, const QString& language) {
    QString text;
    switch (kindOf(state)) {
        case AccountKind::free:
            if (state.trafficInfo && hasText(state.trafficInfo->resetTime))
                text = pick(language, "renewal on ", "обновление ") + *state.trafficInfo->resetTime;
            break;
        case AccountKind::demo:
            if (hasText(state.expirationDate))
                text = pick(language, "Expires ", "Истекает ") + *state.expirationDate;
            break;
        case AccountKind::paid:
            // The date is the same field in both cases; isRecurring decides whether it is
            // announced as the next charge or as the end of the subscription.
            if (hasText(state.expirationDate))
                text = (state.isRecurring ? pick(language, "Next write off ", "Следующее списание ")
                                          : pick(language, "Expires ", "Истекает ")) +
                       *state.expirationDate;
            break;
    }
    // The labels above are written with a capital, which is lost here; letters inside the date
    // text are lowered as well.
    return text.toLower();
}

QVariantMap AccountCardTexts::subscriptionButton(const SubscriptionInfoState& state,
                                                 const QString& language) {
    switch (kindOf(state)) {
        case AccountKind::free:
            return {{"text", pick(language, "Unlimited subscription", "Безлимитная подписка")},
                    {"style", int(ButtonStyleType::Accent)}};
        case AccountKind::demo:
            return {{"text", pick(language, "SUBSCRIBE", "ОФОРМИТЬ ПОДПИСКУ")},
                    {"style", int(ButtonStyleType::Accent)}};
        // Paid leaves the switch for the return below, whose CustomColor style takes its colours
        // from the view rather than from a fixed look.
        case AccountKind::paid:
            break;
    }
    return {{"text", pick(language, "Subscription", "Подписка")},
            {"style", int(ButtonStyleType::CustomColor)}};
}

QString AccountCardTexts::deviceCount(bool isRegisteredUser, qsizetype devices,
                                      const std::optional<SubscriptionPlanModel>& plan) {
    // The device list and the plan are ignored for an unregistered device.
    if (!isRegisteredUser) return QStringLiteral("1/1");
    const QString used = QString::number(devices);
    if (!plan) return used;
    return used + QLatin1Char('/') + QString::number(plan->supportedDevices);
}

bool AccountCardTexts::isCurrentDevice(const QString& mac, const QString& deviceId) {
    // Without this check an empty entry would match an id that starts with "_", because the part
    // before that character is empty too.
    if (mac.isEmpty() || deviceId.isEmpty()) return false;
    // For an id "ab12_x_7" the part compared is "ab12". The comparison is case-sensitive.
    return mac == deviceId.section(QLatin1Char('_'), 0, 0);
}

QString AccountCardTexts::referralCode(const SubscriptionInfoState& state) const {
    return state.referralId ? QString::number(*state.referralId) : QString();
}

QString AccountCardTexts::referralShareText(const QString& code, const QString& webUrl,
                                            const QString& language) {
    // The parts are joined with + and not through arg(), so a percent sign in the code or the
    // address stays as it is.
    if (isRussian(language))
        return QStringLiteral("Привет! \n\nВот мой промокод: ") + code +
               QStringLiteral(
                   "  \n\nПри оформлении подписки, мы оба получим бонус 14 "
                   "БЕСПЛАТНЫХ ДНЕЙ!  \n\nСкачай приложение здесь: ") +
               webUrl;
    return QStringLiteral("Hi! \n\nHere\u2019s my promo code: ") + code +
           QStringLiteral(
               "\n\nWhen you subscribe, we both get 14 FREE DAYS as a bonus!\n\n"
               "Download the app here: ") +
           webUrl;
}

QString AccountCardTexts::referralMailSubject(const QString& language) {
    return pick(language, "ENTER PROMOCODE", "ВВЕСТИ ПРОМОКОД");
}

#include "moc_account_card_texts.cpp"

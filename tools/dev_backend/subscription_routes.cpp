/*
 * Serves the account side of the backend: subscription, traffic, promo and referral codes,
 * notifications, daily draws, tasks and the FAQ. The functions above the routes build the JSON,
 * and the handlers check the request and change the shared state. Accepted terms, claimed tasks
 * and draws are written by one route and show up in the next subscription reply, while read marks
 * show up in the next notification list. Much of the rest is fixed data that depends only on
 * whether the user id is an account.
 */
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include "backend_data.h"
#include "backend_routes.h"

namespace devbackend::routes {

namespace {

QJsonObject serverJson(const ServerInfo& server) {
    return {
        {QStringLiteral("name"), server.name},
        {QStringLiteral("name_translations"), names(server.name, server.nameRu)},
        {QStringLiteral("location"), server.location},
        {QStringLiteral("server_type"), server.type},
        {QStringLiteral("ip"), server.ip},
        {QStringLiteral("distance"), server.distance},
        {QStringLiteral("speed"), server.speed},
        {QStringLiteral("icon"),
         QStringLiteral("https://cdn.vovezaz.test/flags/%1.svg").arg(server.flag)},
        {QStringLiteral("is_available"), true},
    };
}

// Builds the whole reply anew at each request. The state is const here and is read with value()
// and contains(), so asking about an unknown user gives defaults and creates no entry for them.
QJsonObject subscriptionJson(const State& state, const QString& userId) {
    const qint64 now = nowSeconds();
    QJsonArray serverList;
    for (const ServerInfo& server : servers()) serverList.append(serverJson(server));
    const bool account = isAccount(userId);
    const QSet<QString> claimed = state.claimedQuests.value(userId);
    // Stays an empty object if no plan has the wanted callback.
    QJsonObject plan;
    for (const QJsonValue& p : plans()) {
        const QString callback = p.toObject().value(u"callback").toString();
        // An account shows the plan it bought, or premium365days as long as nothing was bought.
        // After a purchase of another plan its callback is looked up in the same list, so
        // boughtPlan must hold a callback and not a plan name.
        const QString accountPlan =
            state.boughtPlan.isEmpty() ? QStringLiteral("premium365days") : state.boughtPlan;
        if (callback == (account ? accountPlan : QStringLiteral("simple30days")))
            plan = p.toObject();
    }
    // A device without an account has a trial of the simple plan.
    const qint64 id = account ? 1001 : 2000 + qint64(qHash(userId) % 1000);
    // Times are in seconds. The end date is counted from the present at each request, 200 days
    // (17280000) for an account and 3 days (259200) for others, so it moves on with the clock. A
    // user with no recorded draw is treated as having drawn two days ago: 172800 is at least
    // 86400, so a draw is open at once. After a draw an hour ago the difference is 3600 and it is
    // closed.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("email"), account ? fake::kAccountEmail : QString()},
        {QStringLiteral("status"), QStringLiteral("active")},
        {QStringLiteral("exp_date"), now + (account ? 200 : 3) * 86400},
        {QStringLiteral("server_time"), now},
        {QStringLiteral("plan"), plan},
        {QStringLiteral("verified"), account},
        {QStringLiteral("referer"), QString()},
        {QStringLiteral("recurring"), account && state.recurring},
        {QStringLiteral("accepted_tos"), state.acceptedTos.contains(userId)},
        {QStringLiteral("servers"), serverList},
        {QStringLiteral("applied_promocode"), false},
        {QStringLiteral("discounted_price_available"), !account},
        {QStringLiteral("quests"),
         QJsonObject{
             // One draw a day: a user who drew less than a day ago waits for the next.
             {QStringLiteral("roll_time"), state.rollTimes.value(userId, now - 2 * 86400)},
             {QStringLiteral("roll_available"),
              now - state.rollTimes.value(userId, now - 2 * 86400) >= 86400},
             // A claimed task is no longer open.
             {QStringLiteral("feedback_available"), !claimed.contains(QStringLiteral("feedback"))},
             {QStringLiteral("share_available"), !claimed.contains(QStringLiteral("share"))},
             {QStringLiteral("likes_available"), false},
             {QStringLiteral("google_maps_available"),
              !claimed.contains(QStringLiteral("google_maps"))},
             {QStringLiteral("yandex_maps_available"),
              !claimed.contains(QStringLiteral("yandex_maps"))},
             {QStringLiteral("tg_subscribe_available"),
              !claimed.contains(QStringLiteral("tg_subscribe"))},
             {QStringLiteral("roll_days"), state.backend->rollSeriesDays()},
         }},
    };
}

QJsonObject trafficJson(const QString& userId, bool whitelist) {
    // Starting with qint64 makes the later products 64-bit: 50 * gib is 53687091200, far beyond a
    // 32-bit int.
    const qint64 gib = qint64(1024) * 1024 * 1024;
    const qint64 reset = nowSeconds() + 12 * 86400;
    // Tested before the account case, so an account asking for this quota gets the 50 GiB limit
    // too, with 12.5 GiB used.
    if (whitelist)
        return {{QStringLiteral("traffic_limit"), 50 * gib},
                {QStringLiteral("used_traffic"), 12 * gib + gib / 2},
                {QStringLiteral("data_strategy"), QStringLiteral("monthly")},
                {QStringLiteral("reset_time"), reset}};
    // The strategy is no_reset, so there is no time to give and reset_time is null instead of a
    // number.
    if (isAccount(userId))
        return {{QStringLiteral("traffic_limit"), 0},
                {QStringLiteral("used_traffic"), 18 * gib},
                {QStringLiteral("data_strategy"), QStringLiteral("no_reset")},
                {QStringLiteral("reset_time"), QJsonValue()}};
    // The division is on whole numbers: 1073741824 + 214748364 gives 1288490188 used bytes, about
    // 1.2 of the 5 GiB.
    return {{QStringLiteral("traffic_limit"), 5 * gib},
            {QStringLiteral("used_traffic"), gib + gib / 5},
            {QStringLiteral("data_strategy"), QStringLiteral("monthly")},
            {QStringLiteral("reset_time"), reset}};
}

QJsonArray notificationsJson(const State& state, const QString& userId) {
    // The picture is made at the first call and reused. Each pixel packs red, green and blue into
    // one number: x = 10 and y = 5 give red 190, green 75 and blue 64. For x up to 63 and y up to
    // 31, red stays within 137 to 200 and green within 60 to 153, so neither spills into its
    // neighbour.
    static const QString banner = pngDataUrl(
        64, 32, [](int x, int y) { return quint32((200 - x) << 16 | (60 + y * 3) << 8 | 0x40); });
    // A user who has read nothing gets an empty set, so each item comes out unread.
    const QSet<qint64> read = state.readNotifications.value(userId);
    // Makes the fields common to all notifications, with null for picture and times. The creation
    // offset is the id in days, so id 3 gets -259200 seconds and a higher id is an older message.
    const auto item = [&](qint64 id, const QString& type, const QString& ru, const QString& en) {
        return QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("message_ru"), ru},
            {QStringLiteral("message_en"), en},
            {QStringLiteral("image_url"), QJsonValue()},
            {QStringLiteral("type"), type},
            {QStringLiteral("is_read"), read.contains(id)},
            {QStringLiteral("created"), isoLocal(-(id * 86400))},
            {QStringLiteral("start_time"), QJsonValue()},
            {QStringLiteral("end_time"), QJsonValue()},
            {QStringLiteral("is_click_mandatory"), false},
        };
    };
    // Starts from the common item. The inserts below replace its null picture and times, and add
    // the button keys that the other two notifications do not have.
    QJsonObject promo =
        item(2, QStringLiteral("promo"),
             QStringLiteral("Скидка 12% на годовой «Премиум» до конца недели"),
             QStringLiteral("12% off the yearly Premium plan until the end of the week"));
    promo.insert(QStringLiteral("image_url"), banner);
    // The period runs from one day before the request to six days after it, so the promotion is
    // current whenever it is fetched.
    promo.insert(QStringLiteral("start_time"), isoLocal(-86400));
    promo.insert(QStringLiteral("end_time"), isoLocal(6 * 86400));
    promo.insert(QStringLiteral("button_text_ru"), QStringLiteral("Выбрать тариф"));
    promo.insert(QStringLiteral("button_text_en"), QStringLiteral("Choose a plan"));
    promo.insert(QStringLiteral("button_url"), QStringLiteral("https://vovezaz.test/plans"));
    return {
        item(1, QStringLiteral("info"), QStringLiteral("Серверы в Финляндии стали быстрее"),
             QStringLiteral("Servers in Finland are faster now")),
        promo,
        item(3, QStringLiteral("referral"), QStringLiteral("Ваш друг применил ваш код: +7 дней"),
             QStringLiteral("Your friend used your code: +7 days")),
    };
}

QJsonObject questItem(const QString& type, const QString& callback, const QString& ru,
                      const QString& en) {
    return {{QStringLiteral("quest_type"), type},
            {QStringLiteral("callback"), callback},
            {QStringLiteral("description_ru"), ru},
            {QStringLiteral("description_en"), en}};
}

// The order matters: the draw picks its prize by position in this list. The same list is served as
// the available prizes, so both agree.
QJsonArray questItems() {
    return {
        questItem(QStringLiteral("discount"), QStringLiteral("discount10"),
                  QStringLiteral("Скидка 10%"), QStringLiteral("Discount 10%")),
        questItem(QStringLiteral("extension"), QStringLiteral("extension3"),
                  QStringLiteral("Продление 3 дня"), QStringLiteral("Extension 3 days")),
        questItem(QStringLiteral("nothing"), QStringLiteral("nothing"), QStringLiteral("Пусто"),
                  QStringLiteral("Nothing")),
    };
}

// The codes that can be claimed. The subscription reply looks up the same strings among the
// claimed ones, so a code renamed only here would leave its task open after a claim.
const QStringList kChallengeCodes{QStringLiteral("feedback"),    QStringLiteral("likes"),
                                  QStringLiteral("google_maps"), QStringLiteral("yandex_maps"),
                                  QStringLiteral("share"),       QStringLiteral("tg_subscribe")};

QJsonArray faq(const QString& language) {
    // Only the exact text "ru" selects Russian. Any other language, or none in the query, gives
    // English.
    const bool ru = language == u"ru";
    const auto entry = [&](const char* qEn, const char* aEn, const char* qRu, const char* aRu) {
        // The texts are plain char strings with non-ASCII characters, so they are decoded as UTF-8
        // explicitly.
        return QJsonObject{{QStringLiteral("question"), QString::fromUtf8(ru ? qRu : qEn)},
                           {QStringLiteral("answer"), QString::fromUtf8(ru ? aRu : aEn)}};
    };
    return {
        entry("How many devices can I connect?",
              "It depends on your plan: Simple allows 1, Premium 3 and Legend 5 devices.",
              "Сколько устройств можно подключить?",
              "Зависит от тарифа: «Простой» — 1, «Премиум» — 3, «Легенда» — 5 устройств."),
        entry("What is split tunnelling?",
              "Choose apps and websites that bypass the VPN or always go through it.",
              "Что такое раздельное туннелирование?",
              "Выберите приложения и сайты, которые идут мимо VPN или всегда через него."),
        entry("The connection does not start. What can I do?",
              "Run the configuration check in Settings and send the result to support.",
              "Подключение не запускается. Что делать?",
              "Запустите проверку конфигурации в настройках и отправьте результат в поддержку."),
    };
}

}  // namespace

void addSubscriptionRoutes(DevBackend& backend, const std::shared_ptr<State>& state) {
    const auto route = routeAdder(backend);

    route("GET", "/subscription/{user}", [state](const Request& r) {
        return Reply::json(subscriptionJson(*state, r.params.value(QStringLiteral("user"))));
    });

    route("GET", "/used-data/{user}", [](const Request& r) {
        const QString wl = r.query.queryItemValue(QStringLiteral("wl"));
        // The parameter is required: left out, it reads as an empty string and gets the 400.
        if (wl != u"0" && wl != u"1")
            return detailReply(400, QStringLiteral("wl must be 0 or 1"),
                               QStringLiteral("wl должен быть 0 или 1"));
        return Reply::json(trafficJson(r.params.value(QStringLiteral("user")), wl == u"1"));
    });

    route("POST", "/accept-tos/{user}", [state](const Request& r) {
        // A set keeps each user once, so accepting twice changes nothing. The flag is per user id:
        // a device that accepted and then signs in under another id is asked about separately.
        state->acceptedTos.insert(r.params.value(QStringLiteral("user")));
        return okReply();
    });

    route("POST", "/promocode/apply", [](const Request& r) {
        // The code is compared as sent, so case and surrounding spaces count. A body without it
        // gives an empty string.
        const QString code = r.jsonBody().value(u"promocode").toString();
        if (code == fake::kPromoCode) return Reply::json(QJsonObject{{QStringLiteral("days"), 7}});
        // A valid code may bring no days; it is answered as a success with 0, unlike the refusals
        // below.
        if (code == fake::kNoDaysPromoCode)
            return Reply::json(QJsonObject{{QStringLiteral("days"), 0}});
        if (code == fake::kUsedPromoCode)
            return detailReply(403, QStringLiteral("Promo code already used"),
                               QStringLiteral("Промокод уже использован"));
        return detailReply(404, QStringLiteral("Promo code not found"),
                           QStringLiteral("Промокод не найден"));
    });

    route("POST", "/referalcode/apply", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        if (!body.value(u"id").isDouble() || !body.value(u"mac").isString())
            return detailReply(400, QStringLiteral("Invalid referral code"),
                               QStringLiteral("Неверный реферальный код"));
        if (body.value(u"id").toDouble() <= 0)
            return detailReply(404, QStringLiteral("Referral code not found"),
                               QStringLiteral("Реферальный код не найден"));
        // One referral number per device.
        const QString key = deviceKey(body.value(u"mac").toString());
        if (qint64(body.value(u"id").toDouble()) == fake::kUsedReferralId ||
            state->referralUsers.contains(key))
            return detailReply(403, QStringLiteral("Referral code already applied"),
                               QStringLiteral("Реферальный код уже применён"));
        // Recorded only after all checks have passed, so a refused code does not use up the
        // device's single turn.
        state->referralUsers.insert(key);
        return okReply();
    });

    route("GET", "/notifications/{user}", [state](const Request& r) {
        return Reply::json(notificationsJson(*state, r.params.value(QStringLiteral("user"))));
    });

    route("PUT", "/notifications/{user}/{id}", [state](const Request& r) {
        bool ok = false;
        const qint64 id = r.params.value(QStringLiteral("id")).toLongLong(&ok);
        // Valid ids are those of the three items in notificationsJson. A fourth item there needs a
        // higher limit here, or it could not be marked as read.
        if (!ok || id < 1 || id > 3)
            return detailReply(404, QStringLiteral("Notification not found"),
                               QStringLiteral("Уведомление не найдено"));
        // The index operator creates the user's set at the first mark, and marking the same id
        // again changes nothing.
        state->readNotifications[r.params.value(QStringLiteral("user"))].insert(id);
        return okReply();
    });

    route("GET", "/quests/available", [](const Request&) { return Reply::json(questItems()); });

    route("GET", "/quests/{user}/roll", [state](const Request& r) {
        // Though a GET, this changes the state: the time stored here closes the draw in the
        // subscription reply for the next 86400 seconds.
        state->rollTimes.insert(r.params.value(QStringLiteral("user")), nowSeconds());
        const QJsonArray items = questItems();
        // Prizes come in a fixed turn, not at random, which keeps tests predictable. Counter
        // values 0, 1 and 2 give discount, extension and nothing, and 3 starts over. The counter
        // is shared, so a draw by one user moves the turn for the others.
        const QJsonObject prize = items.at(state->rolls++ % items.size()).toObject();
        // An empty draw is reported as "failure", but the prize entry is still sent with its
        // texts.
        const bool nothing = prize.value(u"quest_type").toString() == u"nothing";
        return Reply::json(
            QJsonObject{{QStringLiteral("status"),
                         nothing ? QStringLiteral("failure") : QStringLiteral("success")},
                        {QStringLiteral("prize"), prize}});
    });

    route("POST", "/quests/claim/{user}/{code}", [state](const Request& r) {
        const QString code = r.params.value(QStringLiteral("code"));
        // Unknown codes are refused before the index below, so they leave no trace in the state.
        if (!kChallengeCodes.contains(code))
            return detailReply(404, QStringLiteral("Quest not found"),
                               QStringLiteral("Задание не найдено"));
        // The reference lets the insert below reach the stored set, which is created empty at the
        // user's first claim.
        QSet<QString>& claimed = state->claimedQuests[r.params.value(QStringLiteral("user"))];
        if (claimed.contains(code))
            return detailReply(403, QStringLiteral("Quest already completed"),
                               QStringLiteral("Задание уже выполнено"));
        claimed.insert(code);
        // The day is only announced: the end date in the subscription reply is computed without
        // looking at claims.
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                       {QStringLiteral("days"), 1}});
    });

    route("GET", "/app/faq", [](const Request& r) {
        return Reply::json(faq(r.query.queryItemValue(QStringLiteral("language"))));
    });
}

}  // namespace devbackend::routes

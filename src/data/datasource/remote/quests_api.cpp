/*
 * Fetches the daily prize and the quest list and claims finished challenges for a user. The
 * methods hold no state between calls: each builds its request, awaits the shared requester, and
 * then parses the reply or, for a claim, ignores it. Errors travel to the caller as exceptions
 * through the awaited task.
 */
#include "data/datasource/remote/quests_api.h"

#include "core/config/http/http_client.h"
#include "core/utils/json/json_reader.h"

QuestsApi::QuestsApi(HttpClient& client, DioService& dio)
    : m_api(client, dio, QStringLiteral("quests_api")) {}

QCoro::Task<QuestsPrizeModel> QuestsApi::getDailyPrizeValue(QString userId) {
    HttpRequest request =
        makeApiRequest("GET", apiurl::backend(QStringLiteral("/quests/") + apiurl::segment(userId) +
                                              QStringLiteral("/roll")));
    ApiOperation operation{QStringLiteral("getDailyPrizeValue"),
                           QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    // The whole reply object is handed to the model, with no wrapper key to unpack first.
    co_return QuestsPrizeModel::fromJson(replyObject(response, operation.logName));
}

QCoro::Task<QList<QuestsItemModel>> QuestsApi::getQuestList() {
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/quests/available?platform=windows")));
    ApiOperation operation{QStringLiteral("getQuestList"), QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    QList<QuestsItemModel> quests;
    // Keeps the reply order, and an empty array gives an empty list. An exception while reading
    // one element abandons the whole list, so the caller gets no partial result.
    for (const QJsonValue& element : replyArray(response, operation.logName))
        quests << QuestsItemModel::fromJson(
            JsonReader::fromValue(element, "QuestsItemModel").object());
    co_return quests;
}

QCoro::Task<> QuestsApi::markChallengeAsCompleted(QString userId, QString code) {
    HttpRequest request = makeApiRequest(
        "POST", apiurl::backend(QStringLiteral("/quests/claim/") + apiurl::segment(userId) +
                                QLatin1Char('/') + apiurl::segment(code)));
    ApiOperation operation{QStringLiteral("markChallengeAsCompleted"),
                           QStringLiteral("Unexpected error: ")};
    // The claim has no body, since both ids are in the path, and its reply is dropped: a normal
    // return is the only sign of success.
    co_await m_api.send(std::move(request), operation);
}

#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "data/datasource/remote/api_request.h"
#include "data/models/quests_models.h"

class HttpClient;
class DioService;

// The daily prize roll, the quest list and claiming a completed challenge.
class QuestsApi {
public:
    QuestsApi(HttpClient& client, DioService& dio);

    // GET /quests/<userId>/roll.
    QCoro::Task<QuestsPrizeModel> getDailyPrizeValue(QString userId);
    // GET /quests/available?platform=windows.
    QCoro::Task<QList<QuestsItemModel>> getQuestList();
    // POST /quests/claim/<userId>/<code>; code is the challenge's code text.
    QCoro::Task<> markChallengeAsCompleted(QString userId, QString code);

private:
    ApiRequester m_api;
};

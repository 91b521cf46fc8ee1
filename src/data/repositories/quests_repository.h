/*
 * Declares coroutines that join the stored user id with the quest backend.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QList>

#include "data/models/model_enums.h"
#include "data/models/quests_models.h"

class QuestsApi;
class DeviceInfoStorage;

// The daily prize, the quest list and claiming a completed challenge.
class QuestsRepository {
public:
    // Keeps references only: the API and the storage must outlive this object and its running
    // tasks.
    QuestsRepository(QuestsApi& api, DeviceInfoStorage& deviceInfo)
        : m_api(api), m_deviceInfo(deviceInfo) {}

    QCoro::Task<QuestsPrizeModel> getDailyPrizeValue();
    QCoro::Task<QList<QuestsItemModel>> getQuestList();
    QCoro::Task<> markChallengeAsCompleted(QuestChallenge challenge);

private:
    QuestsApi& m_api;
    DeviceInfoStorage& m_deviceInfo;
};

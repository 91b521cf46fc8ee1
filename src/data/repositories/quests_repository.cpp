/*
 * Sends quest requests with the user id read afresh for each call; the quest list is the same call
 * for everyone and takes no id.
 */
#include "data/repositories/quests_repository.h"

#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/quests_api.h"

QCoro::Task<QuestsPrizeModel> QuestsRepository::getDailyPrizeValue() {
    const QString userId = co_await m_deviceInfo.getUserId();
    co_return co_await m_api.getDailyPrizeValue(userId);
}

QCoro::Task<QList<QuestsItemModel>> QuestsRepository::getQuestList() {
    co_return co_await m_api.getQuestList();
}

QCoro::Task<> QuestsRepository::markChallengeAsCompleted(QuestChallenge challenge) {
    const QString userId = co_await m_deviceInfo.getUserId();
    // The API takes the challenge as text, so the enum is translated first.
    const QString code = questChallengeCode(challenge);
    co_await m_api.markChallengeAsCompleted(userId, code);
}

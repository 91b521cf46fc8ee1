#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/quests/quests_state.h"

class AppLogger;
class ChatRepository;
class ClockTimer;
class QuestsRepository;

// The quests page: the prize and task list, the daily prize wheel (a roll on the backend shown
// for at least three seconds), the countdown to the next roll, links to the user's blog posts
// for review and claims of completed tasks.
class QuestsCubit : public CUBIT_BASE(QuestsState), public LocatorSingleton<QuestsCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QuestsState state READ state NOTIFY stateChanged)

public:
    static constexpr std::chrono::seconds kMinimumSpin{3};
    static constexpr std::chrono::seconds kDefaultCountdown{86400};
    static constexpr int kMinBlogLinksLength = 15;
    static inline const QString kNothingCallback = QStringLiteral("nothing");

    QuestsCubit(AppLogger& logger, QuestsRepository& quests, ChatRepository& chat,
                QObject* parent = nullptr);
    ~QuestsCubit() override;

    QCoro::Task<> init();
    QCoro::Task<> getDailyPrizeValue();
    Q_INVOKABLE void setIsSpinning(bool value);
    // Forgets the last roll's prize once a new roll is allowed, so the wheel can be spun again.
    Q_INVOKABLE void clearDailyPrize();
    // Starts the countdown to the next roll (24 hours unless given) unless one runs.
    void activateTimer(std::optional<std::chrono::milliseconds> duration);
    Q_INVOKABLE void activateTimer() { activateTimer(std::nullopt); }
    Q_INVOKABLE void activateTimer(qint64 durationMs) {
        activateTimer(std::chrono::milliseconds(durationMs));
    }
    // True when support accepted the links.
    QCoro::Task<bool> sendBlogLinks(QString text);
    Q_INVOKABLE void clearErrors();
    // True when the backend accepted the claim.
    QCoro::Task<bool> setChallengeIsCompleted(QuestChallenge challenge);

    // The prize shown when a roll brings nothing: the list's "nothing" entry, or one of that
    // kind when the list has none, so the wheel always comes to rest.
    QuestsItemModel nothingItem() const;

    // Resolves to what sendBlogLinks answers.
    Q_INVOKABLE QCoro::QmlTask startSendBlogLinks(QString text) {
        return startOperation(sendBlogLinks(std::move(text)));
    }

protected:
    void onClose() override;

private:
    void onTick();
    QCoro::Task<> loadList();

    AppLogger& m_logger;
    QuestsRepository& m_quests;
    ChatRepository& m_chat;
    std::unique_ptr<ClockTimer> m_timer;
};

#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqmltask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

#include "data/models/quests_models.h"

class QuestsCubit;
class SubscriptionInfoCubit;

namespace quests_rewards {

// What QuestsWinPopup closes with when its share opened a link.
inline const QString kShared = QStringLiteral("shared");

// The prize popup's arguments for a prize of the wheel, in the language given.
QVariantMap winPopupArguments(const QuestsItemModel& prize, const QString& languageCode);
// The full-window verification popup; true once it was verified and continued.
QCoro::Task<bool> verifyShare();
// The prize popup of the wheel: its closing (however it closes) refreshes what the prize
// changed and starts the countdown; a verified share runs the same once more, except that the
// draw counts once in the series.
QCoro::Task<> openWheelPrize(QuestsItemModel prize);
void onCloseWheelPrize(QuestsItemType type, bool countDraw = true);
// The prize popup's arguments for the seven-day reward, in the language given.
QVariantMap seriesRewardArguments(bool russian);
// The seven-day reward: one free day for a verified share, which resets the series. There is
// no claim call of its own: the backend grants the day with the share.
QCoro::Task<> openSeriesReward();

}  // namespace quests_rewards

// Opens the prize popups from views.
class QuestsRewards : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit QuestsRewards(QObject* parent = nullptr) : QObject(parent) {}

    // The seven-day reward's prize popup.
    Q_INVOKABLE void openSeriesReward();
};

// Texts of the quests and story views that depend on numbers, dates or ids.
class QuestsTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit QuestsTexts(QObject* parent = nullptr) : QObject(parent) {}

    // "DAY"/"DAYS"; Russian "день"/"дня"/"дней" by the number's plural form.
    Q_INVOKABLE static QString dayWord(qint64 count, bool russian);
    // "Free"; Russian "Бесплатный" for one, "Бесплатные" otherwise.
    Q_INVOKABLE static QString freeWord(qint64 count, bool russian);
    Q_INVOKABLE static QString storyText(const QString& id, bool russian);
    // The date as "d MMMM yyyy" with Russian month names, whatever the app language.
    Q_INVOKABLE static QString storyDate(const QDate& date);
    Q_INVOKABLE static QString storyToday();
    // "discount", "extension" or "nothing".
    Q_INVOKABLE static QString itemTypeName(const QuestsItemModel& item);
};

// One task block's completion: the backend claim, then the local flag. The block's button is
// disabled (busy) from the press until the claim has answered, so two presses claim once.
class QuestTaskAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The challenge's name as the views write it ("feedback", "share", "likes", "subscribeTg",
    // "rateGoogleMaps", "rateYandexMaps").
    Q_PROPERTY(
        QString challengeName READ challengeName WRITE setChallengeName NOTIFY challengeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit QuestTaskAction(QObject* parent = nullptr);
    QuestTaskAction(QuestsCubit& quests, SubscriptionInfoCubit& subscription, QObject* parent);

    QuestChallenge challenge() const { return m_challenge; }
    void setChallenge(QuestChallenge value);
    QString challengeName() const;
    void setChallengeName(const QString& name);
    bool busy() const { return m_busy; }

    // The completion: ignored while one runs.
    Q_INVOKABLE void complete();
    // Opens the task's link, waits a second and completes while the block is still here.
    Q_INVOKABLE void openLinkAndComplete();
    // The link of a link task (likes, channel, map ratings); empty for the others.
    static QString linkFor(QuestChallenge challenge);
    // After the share button's share: a link that opened leads to the verification popup and,
    // once verified, to the completion.
    Q_INVOKABLE void verifyShareAndComplete(bool opened);

    QCoro::Task<> completeTask();
    QCoro::Task<> openLinkTask(QString url);

Q_SIGNALS:
    void challengeChanged();
    void busyChanged();

private:
    void setBusy(bool value);
    QCoro::Task<> claim(QuestChallenge challenge);

    QPointer<QuestsCubit> m_quests;
    QPointer<SubscriptionInfoCubit> m_subscription;
    QuestChallenge m_challenge = QuestChallenge::feedback;
    bool m_busy = false;
};

// The verification popup's modes: a 5 s check after opening and after every share made from
// it; only a share from inside whose link opened turns into success.
class ShareVerification : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)

public:
    enum class Mode { Processing, Error, Success };
    Q_ENUM(Mode)

    static constexpr int kCheckMs = 5000;

    explicit ShareVerification(QObject* parent = nullptr) : QObject(parent) {}

    Mode mode() const { return m_mode; }

    // After the popup's first frame.
    Q_INVOKABLE void start();
    // The error mode's "Share".
    Q_INVOKABLE void share();
    // Shows "error" or "success" at once, without a check (staged screenshots).
    Q_INVOKABLE void stage(const QString& mode);
    // What the chooser reported (false when it closed without a choice).
    Q_INVOKABLE void onShared(bool opened);

Q_SIGNALS:
    void modeChanged();

private:
    QCoro::Task<> check();
    QCoro::Task<> shareTask();
    void setMode(Mode value);

    Mode m_mode = Mode::Processing;
    bool m_shared = false;
};

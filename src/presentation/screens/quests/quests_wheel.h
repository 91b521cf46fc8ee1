#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "data/models/quests_models.h"

class ClockTimer;
class QuestsCubit;
class SubscriptionInfoCubit;

// The prize strip's geometry and motion. A strip position ("offset") is how far its content has
// moved left; card j's left edge stands at kPadding + j * kPitch in content coordinates.
namespace quests_spinner {

constexpr double kCardWidth = 128;
constexpr double kGap = 4;
constexpr double kPitch = kCardWidth + kGap;
constexpr double kPadding = 16;
constexpr double kTopSpeed = 2000;     // logical pixels per second
constexpr int kSpinMs = 4000;          // the speed curve's length
constexpr int kDecelerationMs = 2500;  // from wherever the strip is onto the won card
constexpr int kSettleMs = 400;         // the won cards shown before the page is released

// Where the strip starts for a window of that width: past the cards the window holds, with the
// card nearest the middle centred under the marker (never two cards' edges there).
double startOffset(double windowWidth);
// Where the strip rests while it does not spin: at the start, moved on to the first card of item
// `index` (of `count`) so that card stands under the marker; the start itself without one.
double restingOffset(int count, int index, double windowWidth);
// Speed at the spin's progress `t` (0..1): rising, steady, then falling to half.
double speedAt(double t);
// The deceleration's curve: fast at first, easing into its end.
double decelerate(double u);
// The offset that brings the card of item `index` (of `count`) in the round after the current
// one under the marker in the middle of the window; -1 stops one pitch before that round.
double targetOffset(int count, int index, double currentOffset, double windowWidth);
// The index of `prize` in `items` by callback, -1 when it is none of them.
int indexOf(const QList<QuestsItemModel>& items, const QuestsItemModel& prize);
// Seconds left until the next roll: a day after the last one (negative once overdue).
qint64 countdownSeconds(qint64 serverTime, qint64 rollTime);

}  // namespace quests_spinner

// The strip's numbers for views.
class QuestsSpinnerRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double pitch READ pitch CONSTANT)
    Q_PROPERTY(double padding READ padding CONSTANT)

public:
    explicit QuestsSpinnerRules(QObject* parent = nullptr) : QObject(parent) {}
    double pitch() const { return quests_spinner::kPitch; }
    double padding() const { return quests_spinner::kPadding; }
    Q_INVOKABLE double startOffset(double windowWidth) const {
        return quests_spinner::startOffset(windowWidth);
    }
};

// One prize strip's draw: spins the strip on the clock, asks the quests holder for the day's
// prize, decelerates onto it, then releases the page and shows the prize popup. The page lock
// (the holder's isWheelSpinning) is released on every path, also when the view goes mid-draw.
class QuestsSpinnerFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool spinning READ spinning NOTIFY spinningChanged)

public:
    // Without holders the locator's are used.
    explicit QuestsSpinnerFlow(QObject* parent = nullptr);
    QuestsSpinnerFlow(QuestsCubit& quests, bool openPopup, QObject* parent);
    ~QuestsSpinnerFlow() override;

    double offset() const { return m_offset; }
    bool spinning() const { return m_spinning; }

    // Puts the strip at rest for a window of that width (not while spinning): at the start, or
    // with the day's prize, when the holder has one, under the marker.
    Q_INVOKABLE void reset(double windowWidth);
    // "Try your luck": ignored while a draw runs.
    Q_INVOKABLE void spin(double windowWidth);

    // The whole draw, for callers that await it.
    QCoro::Task<> draw(double windowWidth);

Q_SIGNALS:
    void offsetChanged();
    void spinningChanged();
    // The strip has come to rest and the page is released.
    void finished();

private:
    void setOffset(double value);
    void setSpinning(bool value);
    void onSpinTick();
    QCoro::Task<> decelerateTo(double target);
    void releaseLock();

    QPointer<QuestsCubit> m_quests;
    bool m_openPopup = true;
    double m_offset = 0;
    bool m_spinning = false;
    bool m_holdsLock = false;
    qint64 m_spinStartMs = 0;
    qint64 m_lastTickMs = 0;
    std::unique_ptr<ClockTimer> m_spinTimer;
    std::unique_ptr<ClockTimer> m_decelerationTimer;
};

// The wheel block's reactions: the countdown when the roll is not available, the roll back when
// the countdown ends, and the won prize forgotten when the roll becomes available again (so the
// strip offers a new draw instead of standing on yesterday's prize).
class WheelOfFortuneFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WheelOfFortuneFlow(QObject* parent = nullptr);
    WheelOfFortuneFlow(QuestsCubit& quests, SubscriptionInfoCubit& subscription, QObject* parent);

    // After the block's first frame.
    Q_INVOKABLE void activateTimer();

private:
    void attach();
    void onQuestsChanged();
    void onSubscriptionChanged();

    QPointer<QuestsCubit> m_quests;
    QPointer<SubscriptionInfoCubit> m_subscription;
    bool m_timerWasActive = false;
    std::optional<bool> m_rollWasAvailable;
};

#pragma once

#include <QObject>
#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

class ClockTimer;

// The time left of a 24-hour discount offer; none while no countdown runs.
struct DiscountTimerState {
    Q_GADGET
    QML_VALUE_TYPE(discountTimerState)
    Q_PROPERTY(QVariant remainingSeconds READ remainingSecondsValue)

public:
    std::optional<std::chrono::seconds> remaining;

    QVariant remainingSecondsValue() const;
    bool operator==(const DiscountTimerState&) const = default;
};

// Counts a discount offer down once a second from 24 hours minus the time already gone.
class DiscountTimerCubit : public CUBIT_BASE(DiscountTimerState),
                           public LocatorSingleton<DiscountTimerCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(DiscountTimerState state READ state NOTIFY stateChanged)

public:
    static constexpr std::chrono::seconds kOfferLength{24 * 60 * 60};

    // No default argument: QML would build its own instance (see LocatorSingleton).
    explicit DiscountTimerCubit(QObject* parent);
    ~DiscountTimerCubit() override;

    // `elapsed` of zero, or of the whole offer or more, shows no countdown.
    void initTimer(std::chrono::seconds elapsed);
    Q_INVOKABLE void initTimer(qint64 elapsedSeconds) {
        initTimer(std::chrono::seconds(elapsedSeconds));
    }
    Q_INVOKABLE void stopAndReset();

protected:
    void onClose() override;

private:
    void tick();

    std::unique_ptr<ClockTimer> m_timer;
    bool m_running = false;
};

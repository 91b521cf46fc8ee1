#pragma once

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

// The onboarding slide on show.
struct OnboardingState {
    Q_GADGET
    QML_VALUE_TYPE(onboardingState)
    Q_PROPERTY(int slideIndex MEMBER slideIndex)

public:
    int slideIndex = 0;

    bool operator==(const OnboardingState&) const = default;
};

Q_DECLARE_METATYPE(OnboardingState)

class AppLogger;

// Counts the onboarding slides forward; the screen decides when the last one is passed.
class OnboardingCubit : public CUBIT_BASE(OnboardingState),
                        public LocatorSingleton<OnboardingCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(OnboardingState state READ state NOTIFY stateChanged)

public:
    explicit OnboardingCubit(AppLogger& logger, QObject* parent = nullptr);

    Q_INVOKABLE void goToNextSlide();

private:
    AppLogger& m_logger;
};

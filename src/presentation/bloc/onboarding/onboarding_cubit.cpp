/*
 * Holds the onboarding slide index, which each goToNextSlide() call raises by one without an upper
 * limit here.
 */
#include "presentation/bloc/onboarding/onboarding_cubit.h"

OnboardingCubit::OnboardingCubit(AppLogger& logger, QObject* parent)
    : Cubit(QStringLiteral("OnboardingCubit"), OnboardingState{}, parent), m_logger(logger) {}

void OnboardingCubit::goToNextSlide() {
    emit(OnboardingState{state().slideIndex + 1});
}

#include "moc_onboarding_cubit.cpp"

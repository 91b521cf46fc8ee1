/*
 * Checks that the onboarding cubit starts at slide 0 and that each step raises the index by one
 * with a single state change, four steps giving slide 4.
 */
#include "presentation/bloc/onboarding/onboarding_cubit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/utils/logger/app_logger.h"

namespace {

TEST(OnboardingCubitTest, EachStepMovesOneSlideOnAndEmits) {
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    OnboardingCubit cubit(logger);
    QSignalSpy changes(&cubit, &CubitBase::stateChanged);
    EXPECT_EQ(cubit.state().slideIndex, 0);
    for (int expected = 1; expected <= 4; ++expected) {
        cubit.goToNextSlide();
        EXPECT_EQ(cubit.state().slideIndex, expected);
    }
    EXPECT_EQ(changes.size(), 4);
}

}  // namespace

/*
 * Feeds raw insets to the keyboard holder and checks the height and visibility it derives from
 * them, up to and after its closing.
 */
#include "presentation/bloc/keyboard/keyboard_cubit.h"

#include <gtest/gtest.h>

#include "core/utils/logger/app_logger.h"

namespace {

TEST(KeyboardCubitTest, InsetIsTruncatedAndVisibleWhileAboveZero) {
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    KeyboardCubit cubit(logger);
    EXPECT_EQ(cubit.state(), KeyboardState{});
    const struct {
        double inset;
        KeyboardState expected;
    } steps[] = {{300.9, {true, 300}}, {0.4, {false, 0}}, {1.0, {true, 1}}, {0.0, {false, 0}}};
    // Visibility follows the truncated height: 0.4 becomes 0 and counts as hidden.
    for (const auto& step : steps) {
        cubit.didChangeMetrics(step.inset);
        EXPECT_EQ(cubit.state(), step.expected) << step.inset;
    }
    cubit.close();
    // If closing had no effect, this would give {true, 120}.
    cubit.didChangeMetrics(120);
    EXPECT_EQ(cubit.state(), KeyboardState{});
}

}  // namespace

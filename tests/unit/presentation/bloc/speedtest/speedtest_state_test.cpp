/*
 * Checks the rules behind a run over several config variants: how overall progress is computed,
 * which variant is kept as the best, and how state copies are made. The state is handled as a
 * value: each call returns a new one, and the tests feed it into the next call the way a run
 * would.
 */
#include <gtest/gtest.h>

#include "presentation/bloc/speedtest/speedtest_state.h"

namespace {

// Sets only the name, which is all these tests need to tell variants apart.
ConfigModel variant(const char* name) {
    return ConfigModel{.testName = QString::fromLatin1(name)};
}

// The config number counts from zero, and the result is the floor of (number * 100 + percent) /
// count. For 50, 2, 4 that is 250 / 4 = 62.5, so 62. Adding rounded shares instead could land just
// under a whole number: 1, 2, 3 must give 201 / 3 = 67, not 66. A count of zero must give 0
// without dividing.
TEST(SpeedtestProgress, WholePartOfOverallFormula) {
    struct Case {
        int percent, configNumber, variantCount, expected;
    };
    const Case cases[] = {
        {50, 2, 4, 62},                    // 62.5 floors, not rounds
        {50, 1, 4, 37},                    // second variant at 50 %
        {0, 0, 4, 0},   {100, 3, 4, 100},  // last variant done
        {99, 0, 3, 33},                    // 33.0
        {1, 2, 3, 67},                     // 66.67 + 0.33 = 67 exactly
        {0, 1, 3, 33},                     // 33.33
        {50, 0, 1, 50}, {50, 0, 0, 0},     // empty list
    };
    for (const auto& c : cases) {
        EXPECT_EQ(speedtestTotalProgress(c.percent, c.configNumber, c.variantCount), c.expected)
            << c.percent << " " << c.configNumber << " " << c.variantCount;
    }
}

TEST(SpeedtestBestVariant, FastestConnectedVariantWinsWithItsSpeed) {
    SpeedtestState s;
    s = applyVariantSpeed(s, variant("a"), 10.0, true);
    s = applyVariantSpeed(s, variant("b"), 5.0, true);
    // 7.0 beats the variant just before it but not the best so far, so the comparison has to be
    // with the stored best speed.
    s = applyVariantSpeed(s, variant("c"), 7.0, true);
    ASSERT_TRUE(s.bestConfig);
    EXPECT_EQ(s.bestConfig->testName, "a");
    EXPECT_EQ(s.bestSpeed, 10.0);
}

TEST(SpeedtestBestVariant, VariantWithoutConnectionCannotWin) {
    SpeedtestState s;
    s = applyVariantSpeed(s, variant("a"), 4.0, true);
    // The plain network is faster, but this variant never connected.
    s = applyVariantSpeed(s, variant("b"), 50.0, false);
    ASSERT_TRUE(s.bestConfig);
    EXPECT_EQ(s.bestConfig->testName, "a");
    EXPECT_EQ(s.bestSpeed, 4.0);

    SpeedtestState fresh;
    // With no best yet, a variant that didn't connect must leave the whole state equal to the old
    // one, not just the best config.
    EXPECT_EQ(applyVariantSpeed(fresh, variant("x"), 9.0, false), fresh);
}

TEST(SpeedtestBestVariant, ReplacingBestVariantResetsItsSpeed) {
    SpeedtestState s = applyVariantSpeed(SpeedtestState{}, variant("fast"), 80.0, true);
    // Passing no speed clears the stored one. If the 80.0 stayed, the 3.0 below could not win.
    s = s.withBestConfig(SpeedtestState::defaultConfig(), std::nullopt);
    EXPECT_TRUE(s.isDefaultConfigUsed());
    EXPECT_FALSE(s.bestSpeed);
    // After the reset a slower variant can win again.
    s = applyVariantSpeed(s, variant("slow"), 3.0, true);
    EXPECT_EQ(s.bestConfig->testName, "slow");
    EXPECT_EQ(s.bestSpeed, 3.0);
}

TEST(SpeedtestState, CopyKeepsFieldsNotGiven) {
    SpeedtestState s = SpeedtestState{}.copyWith({.totalProgress = 40, .checkedConfigNumber = 2});
    // Only the fields named here change; the two set in the line above must survive the second
    // copy.
    SpeedtestState t = s.copyWith({.isCheckConfigPaused = true});
    EXPECT_EQ(t.totalProgress, 40);
    EXPECT_EQ(t.checkedConfigNumber, 2);
    EXPECT_TRUE(t.isCheckConfigPaused);
    // A state with no best config at all doesn't count as using the default one.
    EXPECT_FALSE(SpeedtestState{}.isDefaultConfigUsed());
    const ConfigModel d = SpeedtestState::defaultConfig();
    EXPECT_EQ(d.testName, "default");
    EXPECT_TRUE(d.lbLocation.isEmpty() && d.protocol.isEmpty() && d.sni.isEmpty());
    EXPECT_EQ(d.port, 0);
}

}  // namespace

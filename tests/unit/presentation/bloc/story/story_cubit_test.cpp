/*
 * Checks the starting list of four stories and what marking them as viewed does to it. The list is
 * copied before any change, so the later comparison shows that only the marked story differs and
 * that listeners hear of real changes only.
 */
#include "presentation/bloc/story/story_cubit.h"

#include <gtest/gtest.h>

TEST(StoryCubitTest, MarkingOneStoryViewedLeavesTheOthersAsTheyWere) {
    StoryCubit cubit{nullptr};
    const QList<StoryModel> initial = cubit.state().stories;
    ASSERT_EQ(initial.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // Ids count from 1 while the list counts from 0, so index 0 holds story "1" and its
        // onboarding_1 pictures.
        const QString id = QString::number(i + 1);
        EXPECT_EQ(initial[i].id, id);
        EXPECT_EQ(initial[i].picture, "assets/images/svg/onboarding_" + id + ".svg");
        EXPECT_EQ(initial[i].pictureLight, "assets/images/svg/onboarding_" + id + "_light.svg");
        EXPECT_EQ(initial[i].circlePicture, "assets/images/svg/story_circle_" + id + ".svg");
        EXPECT_EQ(initial[i].circlePictureLight,
                  "assets/images/svg/story_circle_" + id + "_light.svg");
        EXPECT_FALSE(initial[i].viewed);
    }

    // Counts notifications over all three calls: the first "2" changes the state, the repeated "2"
    // and the unknown "7" must not, which leaves 1.
    int changes = 0;
    QObject::connect(&cubit, &CubitBase::stateChanged, [&] { ++changes; });
    cubit.markStoryAsViewed("2");
    cubit.markStoryAsViewed("2");
    cubit.markStoryAsViewed("7");
    EXPECT_EQ(changes, 1);
    const QList<StoryModel> after = cubit.state().stories;
    for (int i = 0; i < 4; ++i) {
        // Index 1 is the story with id "2".
        if (i == 1) {
            EXPECT_TRUE(after[i].viewed);
            continue;
        }
        EXPECT_EQ(after[i], initial[i]);
    }
}

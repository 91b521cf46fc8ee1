/*
 * Publishes a fixed list of four stories and replaces the whole state when one of them is viewed,
 * so that observers get a new list rather than an edited one.
 */
#include "presentation/bloc/story/story_cubit.h"

namespace {

// The id is part of all four file names: "2" needs onboarding_2.svg, onboarding_2_light.svg,
// story_circle_2.svg and story_circle_2_light.svg among the assets.
StoryModel story(const QString& id) {
    const QString images = QStringLiteral("assets/images/svg/");
    StoryModel model;
    model.id = id;
    model.picture = images + QStringLiteral("onboarding_%1.svg").arg(id);
    model.pictureLight = images + QStringLiteral("onboarding_%1_light.svg").arg(id);
    model.circlePicture = images + QStringLiteral("story_circle_%1.svg").arg(id);
    model.circlePictureLight = images + QStringLiteral("story_circle_%1_light.svg").arg(id);
    return model;
}

}  // namespace

StoryCubit::StoryCubit(QObject* parent)
    : Cubit(QStringLiteral("StoryCubit"), StoryState{builtInStories()}, parent) {}

QList<StoryModel> StoryCubit::builtInStories() {
    return {story(QStringLiteral("1")), story(QStringLiteral("2")), story(QStringLiteral("3")),
            story(QStringLiteral("4"))};
}

void StoryCubit::markStoryAsViewed(QString id) {
    QList<StoryModel> stories = state().stories;
    for (StoryModel& item : stories)
        if (item.id == id) item = item.copyWith();
    emit(StoryState{stories});
}

#include "moc_story_cubit.cpp"

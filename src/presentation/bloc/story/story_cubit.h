#pragma once

#include <QString>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/story/story_state.h"

// The four built-in stories and which of them the user has viewed in this process (the flags
// are not stored).
class StoryCubit : public Cubit<StoryState> {
    Q_OBJECT
    Q_PROPERTY(StoryState state READ state NOTIFY stateChanged)

public:
    explicit StoryCubit(QObject* parent = nullptr);

    static QList<StoryModel> builtInStories();

    Q_INVOKABLE void markStoryAsViewed(const QString& id);
};

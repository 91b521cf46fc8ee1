#pragma once

#include <QString>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/story/story_state.h"

// The four built-in stories and which of them the user has viewed in this process (the flags
// are not stored).
class StoryCubit : public CUBIT_BASE(StoryState), public LocatorSingleton<StoryCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(StoryState state READ state NOTIFY stateChanged)

public:
    // No default parent: QML would build its own instance of a default-constructible singleton.
    explicit StoryCubit(QObject* parent);

    static QList<StoryModel> builtInStories();

    Q_INVOKABLE void markStoryAsViewed(QString id);
};

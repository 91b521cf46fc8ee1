#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "data/models/app_values.h"

// The built-in stories with their viewed flags, in their fixed order.
struct StoryState {
    Q_GADGET
    QML_VALUE_TYPE(storyState)
    Q_PROPERTY(QList<StoryModel> stories MEMBER stories)

public:
    QList<StoryModel> stories;

    bool operator==(const StoryState&) const = default;
};

Q_DECLARE_METATYPE(StoryState)

#pragma once

#include <QList>
#include <QObject>

#include "data/models/app_values.h"

// The built-in stories with their viewed flags, in their fixed order.
struct StoryState {
    Q_GADGET
    Q_PROPERTY(QList<StoryModel> stories MEMBER stories)

public:
    QList<StoryModel> stories;

    bool operator==(const StoryState&) const = default;
};

Q_DECLARE_METATYPE(StoryState)

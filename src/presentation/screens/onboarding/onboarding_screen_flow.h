#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

#include "data/models/app_values.h"

// The onboarding page's slides and its one button: "continue" shows the next slide, and on the
// last one opens sign-in in its onboarding mode in place of the page. There is no way back and
// no skip.
class OnboardingScreenFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit OnboardingScreenFlow(QObject* parent = nullptr);

    // The four slides with their texts in the given language.
    static QList<OnboardingSlideModel> slideList(bool russian);
    // The same for the page: each slide a {text, picture, pictureLight} object.
    Q_INVOKABLE static QVariantList slides(bool russian);

    // The button under slide `slideIndex` of `slideCount`.
    Q_INVOKABLE static void continuePressed(int slideIndex, int slideCount);
};

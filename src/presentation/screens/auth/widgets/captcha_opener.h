#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>

#include "core/utils/services/platform_service.h"

#include <QtQml/qqmlregistration.h>

// The captcha button's press: loads a new puzzle and, when one is there and the button is still
// shown, opens the puzzle popup (at most 450 wide, flush with its frame). A press while a
// puzzle loads or after it was solved does nothing. The button owns one instance.
class CaptchaOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double kMaxWidth = 450;

    explicit CaptchaOpener(QObject* parent = nullptr);

    // How the puzzle popup is shown: at most kMaxWidth wide, no outer padding.
    static PopupOptions popupOptions();

    Q_INVOKABLE void open();
    // The press itself, for callers that await it. Never throws.
    QCoro::Task<> run();
};

/*
 * Handles a captcha button press by fetching the puzzle and then opening its popup.
 */
#include "presentation/screens/auth/widgets/captcha_opener.h"

#include <QPointer>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/router/popup_names.h"

CaptchaOpener::CaptchaOpener(QObject* parent) : QObject(parent) {}

void CaptchaOpener::open() {
    runDetached(run(), QStringLiteral("captcha_button _openCaptchaPopup error: "));
}

QCoro::Task<> CaptchaOpener::run() {
    // Both pointers are checked again after the load, as the button or the cubit may be gone by
    // then.
    QPointer<CaptchaOpener> self(this);
    QPointer<AuthCubit> auth;
    try {
        auth = &sl.get<AuthCubit>();
    } catch (...) {
        co_return;
    }
    // Keeps a second press from starting another load.
    if (auth->state().isCaptchaLoading || auth->state().isCaptchaCompleted) co_return;
    co_await auth->getCaptchaData();
    // Without captcha data after the load, no popup opens.
    if (!self || !auth || !auth->state().captchaData) co_return;
    const PopupOptions options = popupOptions();
    co_await PlatformService::openPopup(PopupNames::kCaptchaPopup, {}, options);
}

PopupOptions CaptchaOpener::popupOptions() {
    PopupOptions options;
    options.customPadding = QMarginsF(0, 0, 0, 0);
    options.maxWidth = kMaxWidth;
    return options;
}

#include "moc_captcha_opener.cpp"

/*
 * Supplies the onboarding texts and pictures and carries out the page's button. The slide data is
 * built once as typed models and then repacked as maps for QML, so both forms stay the same. The
 * button keeps no position of its own: it judges by the index and count the page passes in, and
 * either moves the onboarding cubit on or hands over to sign-in through the auth cubit and the
 * router.
 */
#include "presentation/screens/onboarding/onboarding_screen_flow.h"

#include "core/config/di/service_locator.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/router/app_router.h"

namespace {

// Turns a failed lookup into null, so callers skip that step instead of letting an exception reach
// QML.
template <typename T>
T* located() {
    try {
        return &sl.get<T>();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

OnboardingScreenFlow::OnboardingScreenFlow(QObject* parent) : QObject(parent) {}

QList<OnboardingSlideModel> OnboardingScreenFlow::slideList(bool russian) {
    const auto slide = [russian](int number, const char* english, const char* russianText) {
        // Numbers start at 1 and are part of the file name: slide 1 uses onboarding_1.svg and
        // onboarding_1_light.svg, so a new slide needs both pictures.
        const QString picture = QStringLiteral("assets/images/svg/onboarding_%1").arg(number);
        return OnboardingSlideModel{
            russian ? QString::fromUtf8(russianText) : QString::fromUtf8(english),
            picture + QStringLiteral(".svg"), picture + QStringLiteral("_light.svg")};
    };
    return {
        slide(1, "Pull the list up to see all available servers.",
              "Потяните список вверх, чтобы увидеть все доступные серверы."),
        slide(2, "The fastest - automatically selects the fastest server available.",
              "Самый быстрый - автоматический выбор самого быстрого сервера из доступных."),
        slide(3,
              "If something doesn't work, change the server country. Choose countries that are "
              "closer to you.",
              "Если у вас что-то не работает - смените страну сервера. Выбирайте страны, которые "
              "находятся ближе к вам."),
        slide(4, "To use the subscription on other devices, log in via e-mail.",
              "Для использования подписки на других устройствах авторизуйтесь через e-mail."),
    };
}

QVariantList OnboardingScreenFlow::slides(bool russian) {
    QVariantList list;
    for (const OnboardingSlideModel& slide : slideList(russian))
        list.append(QVariantMap{{QStringLiteral("text"), slide.text},
                                {QStringLiteral("picture"), slide.picture},
                                {QStringLiteral("pictureLight"), slide.pictureLight}});
    return list;
}

void OnboardingScreenFlow::continuePressed(int slideIndex, int slideCount) {
    // The index starts at 0: with four slides, 0 to 2 move on and 3 opens sign-in.
    if (slideIndex < slideCount - 1) {
        if (OnboardingCubit* onboarding = located<OnboardingCubit>()) onboarding->goToNextSlide();
        return;
    }
    // The mode is set before the route changes, so the sign-in page finds it when it opens.
    if (AuthCubit* auth = located<AuthCubit>()) auth->setAuthScreenMode(AuthScreenMode::onboarding);
    if (AppRouter* router = located<AppRouter>()) router->go(QStringLiteral("/auth"));
}

#include "moc_onboarding_screen_flow.cpp"

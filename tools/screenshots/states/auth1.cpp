// The sign-in screen in each of its bodies and looks, and the slider puzzle in each status. The
// screen starts every visit with a fresh sign-in state, so each stage puts its state back once
// that reset has happened.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QTimer>
#include <memory>

#include "await_task.h"
#include "core/config/di/service_locator.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/screens/auth/widgets/captcha_opener.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A drawn landscape with a square hole, and the square that fills it.
CaptchaDataModel samplePuzzle() {
    constexpr int width = 320, height = 160, piece = 50, holeX = 182, holeY = 60;
    QImage background(width, height, QImage::Format_ARGB32);
    QPainter painter(&background);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x4A, 0x90, 0xD9));
    sky.setColorAt(1, QColor(0xF2, 0xC1, 0x7D));
    painter.fillRect(background.rect(), sky);
    painter.setBrush(QColor(0x3B, 0x6E, 0x3B));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(80, 190), 160, 90);
    painter.drawEllipse(QPointF(260, 200), 140, 100);
    painter.setBrush(QColor(0xFF, 0xE0, 0x6A));
    painter.drawEllipse(QPointF(250, 40), 22, 22);
    QImage pieceImage = background.copy(holeX, holeY, piece, piece);
    {
        // Outlined, as real pieces are, so it stands out wherever it is moved.
        QPainter outline(&pieceImage);
        outline.setPen(QPen(Qt::white, 3));
        outline.drawRect(QRectF(1.5, 1.5, piece - 3, piece - 3));
    }
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawRect(holeX, holeY, piece, piece);
    painter.end();
    return {QStringLiteral("cap_shot"), png(background), png(pieceImage), holeY, width, piece};
}

void fill(const QString& digits) {
    AuthCubit& auth = sl.get<AuthCubit>();
    for (int i = 0; i < digits.size() && i < AuthCubit::kCodeLength; ++i)
        auth.updateCodeDigit(digits.mid(i, 1), i);
}

// Seeds `changes` now and again right after the screen's own reset on opening.
std::function<void()> staged(AuthStateChanges changes, QString email = QString(),
                             QString digits = QString()) {
    return [changes, email, digits] {
        static int generation = 0;
        const int current = ++generation;
        AuthCubit& auth = sl.get<AuthCubit>();
        auto apply = [changes, email, digits] {
            AuthCubit& holder = sl.get<AuthCubit>();
            // One change from whatever the previous shot left: a fresh state with `changes`.
            holder.seed(AuthState{}.copyWith(changes));
            if (!email.isEmpty()) holder.setEmailText(email);
            if (!digits.isEmpty()) fill(digits);
        };
        apply();
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection =
            QObject::connect(&auth, &AuthCubit::stateChanged, &auth, [connection, apply, current] {
                // A later shot has its own stage: this one is done.
                if (current != generation) {
                    QObject::disconnect(*connection);
                    return;
                }
                if (sl.get<AuthCubit>().state().status != AuthStatus::initial) return;
                QObject::disconnect(*connection);
                QTimer::singleShot(0, apply);
            });
    };
}

AuthStateChanges with(AuthStatus status) {
    return {.status = status};
}

const screenshots::ShotStates authScreen(
    "AuthScreen",
    {
        {"method", {}, staged({.status = AuthStatus::initial, .screenMode = AuthScreenMode::base})},
        {"method_onboarding",
         {},
         staged({.status = AuthStatus::initial, .screenMode = AuthScreenMode::onboarding})},
        {"email", {}, staged(with(AuthStatus::enterEmail), QStringLiteral("user@example.com"))},
        // An address that is no address, sent as a user would: the error stands under the
        // field, which the check has emptied (its hint shows again).
        {"email_invalid_cleared",
         {},
         staged(with(AuthStatus::enterEmail), QStringLiteral("user.example.com")),
         [](QQuickItem* shown) { screenshots::press(shown, QStringLiteral("registerUserButton")); },
         {},
         {},
         [](QQuickItem* window) -> QString {
             const AuthState& state = sl.get<AuthCubit>().state();
             if (state.status != AuthStatus::errorEmail ||
                 state.errorMessage != QStringLiteral("Invalid email format"))
                 return QStringLiteral("the address was not refused as invalid");
             if (!sl.get<AuthCubit>().emailText().isEmpty())
                 return QStringLiteral("the refused address is still in the field");
             return screenshots::expectItems(window, {QStringLiteral("emailErrorText")}, {});
         }},
        {"email_captcha_required",
         {},
         staged({.status = AuthStatus::enterEmail, .isCaptchaRequiredError = true},
                QStringLiteral("user@example.com"))},
        {"email_captcha_loading",
         {},
         staged({.status = AuthStatus::enterEmail, .isCaptchaLoading = true})},
        {"email_captcha_solved",
         {},
         staged({.status = AuthStatus::enterEmail,
                 .captchaData = samplePuzzle(),
                 .isCaptchaCompleted = true},
                QStringLiteral("user@example.com"))},
        {"code",
         {},
         staged({.status = AuthStatus::codeSent,
                 .email = QStringLiteral("user@example.com"),
                 .resendCounter = 42},
                QString(), QStringLiteral("123"))},
        {"code_resend",
         {},
         staged({.status = AuthStatus::resendCode,
                 .email = QStringLiteral("user@example.com"),
                 .resendCounter = 0})},
        {"code_error",
         {},
         staged({.status = AuthStatus::errorCode,
                 .email = QStringLiteral("user@example.com"),
                 .errorMessage = QStringLiteral("Invalid token or validation error"),
                 .resendCounter = 0})},
        {"progress", {}, staged(with(AuthStatus::verifying))},
        // The QR body needs the account behind the link: the subscription is loaded first.
        {"qr",
         {},
         [] {
             testsupport::awaitTask(
                 sl.get<SubscriptionInfoCubit>().initializeActualSubscriptionInfo());
             staged(with(AuthStatus::qr))();
         }},
    });

// As the captcha button opens it: at most 450 wide, flush with its frame.
const QVariantMap kCaptchaOptions = CaptchaOpener::popupOptions().toVariantMap();

const screenshots::ShotStates captchaPopup(PopupNames::kCaptchaPopup,
                                           {
                                               {"idle",
                                                {},
                                                staged({.status = AuthStatus::enterEmail,
                                                        .captchaData = samplePuzzle()}),
                                                {},
                                                {},
                                                kCaptchaOptions},
                                               {"checking",
                                                {},
                                                staged({.status = AuthStatus::enterEmail,
                                                        .captchaData = samplePuzzle(),
                                                        .isCaptchaVerifying = true}),
                                                {},
                                                {},
                                                kCaptchaOptions},
                                               {"retry",
                                                {},
                                                staged({.status = AuthStatus::enterEmail,
                                                        .captchaData = samplePuzzle(),
                                                        .isCaptchaError = true}),
                                                {},
                                                {},
                                                kCaptchaOptions},
                                           });

}  // namespace

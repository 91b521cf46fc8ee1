// States of the error, notice and update popups.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "core/config/di/service_locator.h"
#include "core/utils/services/platform_service.h"
#include "data/models/config_model.h"
#include "data/models/notification_model.h"
#include "presentation/bloc/update/update_app_cubit.h"
#include "presentation/screens/home/home_screen_flow.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

// A picture of our own for the sample notification: a shield on a red-to-dark band.
QByteArray samplePicture() {
    // An image built from a size alone starts with undefined pixels. The opaque gradient filled
    // over the whole rectangle below gives each pixel a value, so it has to stay the first thing
    // drawn.
    QImage image(640, 360, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from corner to corner, so the colour changes along the diagonal and not
    // straight across or down.
    QLinearGradient band(0, 0, 640, 360);
    band.setColorAt(0, QColor(0xFF, 0x06, 0x33));
    band.setColorAt(1, QColor(0x1E, 0x20, 0x25));
    painter.fillRect(image.rect(), band);
    QPainterPath shield;
    // The outline mirrors itself around x = 320, the middle of the 640-wide image: the shoulders
    // are at 420 and 220, and the two curves meet at the tip (320, 290). Closing the path draws
    // the last edge from (220, 110) back to the top.
    shield.moveTo(320, 70);
    shield.lineTo(420, 110);
    shield.cubicTo(420, 210, 380, 260, 320, 290);
    shield.cubicTo(260, 260, 220, 210, 220, 110);
    shield.closeSubpath();
    painter.fillPath(shield, QColor(0xFD, 0xFD, 0xFD));
    // The check mark is two separate lines sharing the point (312, 208). The round caps fill the
    // corner there; flat caps would leave a notch in a stroke 14 wide.
    painter.setPen(QPen(QColor(0xFF, 0x06, 0x33), 14, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(285, 180, 312, 208);
    painter.drawLine(312, 208, 360, 150);
    // The painter would otherwise stay active on the image until the function returns, which is
    // after the save below.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which is declared first and so outlives it. It must
    // be open for writing before the image is saved to it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name whose extension could tell it.
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds the popup's route arguments: a single entry holding the whole model. The message is
// filled in both languages whichever variant is asked for.
QVariantMap notification(bool withPicture) {
    NotificationModel model;
    model.id = 7;
    model.messageEn = QStringLiteral(
        "We have added new servers in Finland and the Netherlands. Choose them in the server "
        "list for a faster connection.");
    model.messageRu = QStringLiteral(
        "Мы добавили новые серверы в Финляндии и Нидерландах. Выберите их в списке серверов для "
        "более быстрого подключения.");
    // The picture and the button come together: without them these fields keep the model's
    // defaults, so one flag separates the two shots.
    if (withPicture) {
        model.imageBytes = samplePicture();
        model.buttonTextEn = QStringLiteral("Show servers");
        model.buttonTextRu = QStringLiteral("Показать серверы");
        model.buttonUrl = QStringLiteral("https://example.com/servers");
    }
    return {{QStringLiteral("notification"), QVariant::fromValue(model)}};
}

// Works on a copy of the cubit's current state and seeds it back. All four fields are written on
// each call, so one update shot leaves none of them to the next; any other field carries over.
void seedUpdate(bool loading, int percent, bool error) {
    UpdateAppState state = sl.get<UpdateAppCubit>().state();
    state.shouldUpdate = true;
    state.isLoadingUpdateFile = loading;
    state.downloadPercentage = percent;
    state.isError = error;
    sl.get<UpdateAppCubit>().seed(state);
}

using screenshots::inLanguage;

// The openers pass their texts in the current language; the line in front of the logs is the
// same in both.
const screenshots::ShotStates errorWithLogs(
    PopupNames::kErrorWithLogsPopup,
    {{QStringLiteral("connection"),
      {{QStringLiteral("title"), inLanguage("Connection error", "Ошибка подключения")},
       {QStringLiteral("message"),
        inLanguage("Please try again or select other server",
                   "Пожалуйста, попробуйте снова или выберите другой сервер")},
       {QStringLiteral("logText"), QStringLiteral("CONNECTION ERROR")}},
      {}},
     {QStringLiteral("network"),
      {{QStringLiteral("title"),
        inLanguage("No Internet connection", "Нет подключения к интернету")},
       {QStringLiteral("message"), inLanguage("Please check your internet connection",
                                              "Пожалуйста, проверьте ваше интернет-соединение")},
       {QStringLiteral("logText"), QStringLiteral("NETWORK ERROR")}},
      {}},
     {QStringLiteral("disk_full"),
      {{QStringLiteral("title"),
        inLanguage(HomeScreenFlow::diskFullTitle(false), HomeScreenFlow::diskFullTitle(true))},
       {QStringLiteral("message"),
        inLanguage(HomeScreenFlow::diskFullMessage(false), HomeScreenFlow::diskFullMessage(true))},
       {QStringLiteral("logText"), HomeScreenFlow::kDiskFullLogText}},
      {}}});

// The first shot passes no arguments, the second a configuration. Designated initializers must
// follow the order in which the model declares its fields; those not named keep their defaults.
const screenshots::ShotStates serverError(
    PopupNames::kServerErrorPopup,
    {{QStringLiteral("default"), {}, {}},
     {QStringLiteral("custom"),
      {{QStringLiteral("config"),
        QVariant::fromValue(ConfigModel{.testName = QStringLiteral("reality-nl-2"),
                                        .lbLocation = QStringLiteral("nl"),
                                        .protocol = QStringLiteral("vless"),
                                        .sni = QStringLiteral("example.com"),
                                        .port = 443})}},
      {}}});

// The home screen opens server notifications without outer padding.
const QVariantMap kNoPadding = PopupOptions{.customPadding = QMarginsF(0, 0, 0, 0)}.toVariantMap();
// Both argument maps are built along with this constant, not when a shot is taken, so the sample
// picture is painted during static initialization. It draws no text and so needs no fonts. The
// padding options must be defined above, as constants in one file are initialized in order.
const screenshots::ShotStates notificationPopup(
    PopupNames::kNotificationPopup,
    {{QStringLiteral("picture"), notification(true), {}, {}, {}, kNoPadding},
     {QStringLiteral("text_only"), notification(false), {}, {}, {}, kNoPadding}});

// As the QR page passes them, in its language.
const screenshots::ShotStates permissionPopup(
    PopupNames::kPermissionRequiredPopup,
    {{QStringLiteral("camera"),
      {{QStringLiteral("title"),
        inLanguage("Grant access to the camera", "Разрешите доступ к камере")},
       {QStringLiteral("text"), inLanguage("This is required to scan the QR code.",
                                           "Это необходимо для сканирования QR-кода.")},
       {QStringLiteral("permission"), QStringLiteral("camera")}},
      {}}});

// The seeding sits in lambdas, so the cubit is looked up when a state is staged and not while this
// constant is built. The error shot keeps the loading flag and the 57 percent, as a download that
// broke off midway.
const screenshots::ShotStates updatePopup(
    PopupNames::kUpdateAppPopup,
    {{QStringLiteral("prompt"), {}, [] { seedUpdate(false, 0, false); }},
     {QStringLiteral("loading_0"), {}, [] { seedUpdate(true, 0, false); }},
     {QStringLiteral("loading_57"), {}, [] { seedUpdate(true, 57, false); }},
     {QStringLiteral("error"), {}, [] { seedUpdate(true, 57, true); }}});

// These shots differ in their arguments alone; nothing is staged. The first three cover the rules
// staying, IPv6 staying off, and both together, while the last passes only its kind.
const screenshots::ShotStates killSwitchFailure(
    PopupNames::kKillSwitchLiftPopup,
    {{QStringLiteral("rules"),
      {{QStringLiteral("kind"), QStringLiteral("lift")}, {QStringLiteral("rulesStay"), true}},
      {}},
     // The view's sample keeps the rules; here only IPv6 stayed off.
     {QStringLiteral("ipv6"),
      {{QStringLiteral("kind"), QStringLiteral("lift")},
       {QStringLiteral("rulesStay"), false},
       {QStringLiteral("ipv6Off"), true}},
      {}},
     {QStringLiteral("rules_ipv6"),
      {{QStringLiteral("kind"), QStringLiteral("lift")},
       {QStringLiteral("rulesStay"), true},
       {QStringLiteral("ipv6Off"), true}},
      {}},
     {QStringLiteral("block"), {{QStringLiteral("kind"), QStringLiteral("block")}}, {}}});

}  // namespace

// The QR scan page without a camera (the permission element) and with a camera whose frame
// shows another device's sign-in code; the device-limit popup of a registered account with its
// device list and of an unregistered device, each with and without the top-plan offer.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QVariant>

#include "core/config/di/service_locator.h"
#include "data/models/app_values.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/common_widgets/images/qr_code_item.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

// A camera frame: a sign-in code on a grey desk, partly covered.
QString cameraFramePath() {
    const QString path = QDir::temp().filePath(QStringLiteral("vove_shot_qr_frame.png"));
    int side = 0;
    const QVector<bool> modules =
        QrCodeItem::encode(*SubscriptionInfoState::qrAuthLink(
                               QStringLiteral("https://l.example"), QStringLiteral("acc-1"),
                               QStringLiteral("Кухня & зал / ноутбук")),
                           &side);
    QImage frame(960, 720, QImage::Format_RGB32);
    frame.fill(QColor(0x8a, 0x8d, 0x91));
    QPainter painter(&frame);
    const int scale = 8, size = (side + 8) * scale;
    const QPoint origin((frame.width() - size) / 2, (frame.height() - size) / 2);
    painter.fillRect(QRect(origin, QSize(size, size)), Qt::white);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (modules[y * side + x])
                painter.fillRect(origin.x() + (x + 4) * scale, origin.y() + (y + 4) * scale, scale,
                                 scale, Qt::black);
    // A finger over part of the code: the shot shows the camera without handling a code.
    painter.fillRect(QRect(0, frame.height() / 2 - 24, frame.width() / 2, 64),
                     QColor(0xc8, 0x9b, 0x7e));
    painter.end();
    frame.save(path);
    return path;
}

const screenshots::ShotStates scanQr(
    "ScanQrScreen",
    {{"no_camera", {}, [] { qunsetenv("VOVE_QR_CAMERA_FRAMES"); }},
     {"camera", {}, [] { qputenv("VOVE_QR_CAMERA_FRAMES", cameraFramePath().toUtf8()); }}});

SubscriptionPlanModel planOf(const QString& callback, qint64 devices, qint64 price) {
    SubscriptionPlanModel plan;
    plan.id = price;
    plan.name = {{QStringLiteral("en"), QStringLiteral("Year")},
                 {QStringLiteral("ru"), QStringLiteral("Год")}};
    plan.callback = callback;
    plan.period = 365;
    plan.supportedDevices = devices;
    plan.price = price;
    plan.discountedPrice = price;
    return plan;
}

// The account's plan (none: free) and the 365-day top plan on offer.
void account(bool registered, std::optional<SubscriptionPlanModel> plan) {
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    SubscriptionInfoState state = info.state().copyWith(
        {.status = SubscriptionInfoStatus::loaded, .isRegisteredUser = registered});
    state.plan = std::move(plan);
    info.seed(state);
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    purchase.seed(purchase.state().copyWith(
        {.plans = QList<PlanGroup>{{365, {planOf(QStringLiteral("legend365days"), 10, 4990)}}}}));
    SubaccountCubit& devices = sl.get<SubaccountCubit>();
    QList<DeviceModel> list;
    const QStringList names{QStringLiteral("Living room PC"), QStringLiteral("Home PC"),
                            QStringLiteral("Office laptop"),
                            QStringLiteral("DESKTOP-7Q4K2LM workstation of the accounting"),
                            QStringLiteral("Ноутбук дочери")};
    for (qsizetype i = 0; i < names.size(); ++i)
        list << DeviceModel{names[i], QStringLiteral("dev%1_ab").arg(i)};
    devices.seed(devices.state().copyWith({.status = SubaccountStatus::loaded,
                                           .deviceId = QStringLiteral("dev0_ab"),
                                           .deviceList = list}));
}

const screenshots::ShotStates deviceLimit(
    PopupNames::kDeviceLimitExceededPopup,
    {{"registered_offer",
      {},
      [] { account(true, planOf(QStringLiteral("premium365days"), 5, 2990)); }},
     {"registered_top",
      {},
      [] { account(true, planOf(QStringLiteral("legend365days"), 5, 4990)); }},
     {"unregistered_offer", {}, [] { account(false, std::nullopt); }},
     {"unregistered_top", {}, [] {
          account(false, planOf(QStringLiteral("legend365days"), 5, 4990));
      }}});

}  // namespace

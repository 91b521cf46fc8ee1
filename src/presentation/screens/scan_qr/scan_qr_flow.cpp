/*
 * Turns camera frames and picked pictures into handled links. Frames arrive in onFrame, are
 * decoded at a limited rate and go on to onDetect, while scanImage takes a picked file; both end
 * in handleText, which throws for text it cannot use. m_busy gates the camera path, and m_running
 * records whether the frame source was started. Coroutines that use the flow after a co_await hold
 * a QPointer to it and test that first, because the page may be gone by then.
 */
#include "presentation/screens/scan_qr/scan_qr_flow.h"

#include <QGuiApplication>
#include <QPointer>
#include <exception>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/deeplink/deeplink_app.h"
#include "core/utils/errors.h"
#include "core/utils/services/permissions_service.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/chat/attachment_picker.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/screens/scan_qr/qr_decoder.h"
#include "presentation/screens/scan_qr/qr_frame_source.h"
#include "presentation/router/popup_names.h"

namespace {

// A camera gives far more frames than a decode needs.
constexpr qint64 kDecodeSpacingMs = 150;

// The text is taken by value so that the coroutine's own frame keeps it alive across the wait.
QCoro::Task<bool> handleWithDeeplinks(QString text) {
    co_return co_await sl.get<DeeplinkCubit>().handleDeeplink(text);
}

QCoro::Task<> openErrorPopup() {
    const QString component = PopupNames::kImageQrScanErrorPopup;
    co_await PlatformService::openPopup(component, {}, {});
}

QCoro::Task<std::optional<QString>> pickPicture() {
    const QStringList extensions{QStringLiteral("png"),  QStringLiteral("jpg"),
                                 QStringLiteral("jpeg"), QStringLiteral("webp"),
                                 QStringLiteral("bmp"),  QStringLiteral("gif")};
    co_return co_await pickFileWithSystemDialog(extensions);
}

}  // namespace

ScanQrFlow::ScanQrFlow(QObject* parent)
    : QObject(parent),
      m_handleLink(handleWithDeeplinks),
      m_showError(openErrorPopup),
      m_pickPicture(pickPicture) {
    // This only attaches the source. It starts later, once applyPermission is told that access was
    // granted.
    setFrameSource(QrFrameSource::createDefault());
    // A permission granted in the system settings meanwhile brings the scanner up.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    // Other states are ignored, so leaving the application does not stop the
                    // scanner from here.
                    if (state == Qt::ApplicationActive)
                        runDetached(onResumed(), QStringLiteral("screen_scan_qr resume"));
                });
}

ScanQrFlow::~ScanQrFlow() {
    // Runs while the flow's members still exist; they are destroyed after this body.
    if (m_source) m_source->stop();
}

bool ScanQrFlow::canHandleQr(const QString& text) {
    const std::optional<DeeplinkApp> link = DeeplinkApp::fromUrl(text);
    if (!link) return false;
    // The promo code must be present and not empty, whereas the other two actions only have their
    // parameters counted: an add-device link with one parameter is refused, with two it is
    // accepted.
    if (link->action == DeeplinkApp::kPromocodeAction)
        return !link->params.isEmpty() && !link->params.first().isEmpty();
    if (link->action == DeeplinkApp::kAddDeviceAction) return link->params.size() >= 2;
    if (link->action == DeeplinkApp::kOpenPageAction) return !link->params.isEmpty();
    return false;
}

void ScanQrFlow::setFrameSource(std::unique_ptr<QrFrameSource> source) {
    // The old source has to be stopped before the assignment below, which destroys it and its
    // connection with it.
    if (m_source) m_source->stop();
    m_source = std::move(source);
    // The new source has not been started, so the next granted permission must be able to start
    // it.
    m_running = false;
    if (m_source) {
        // A QObject parent would delete the source as well; the unique_ptr has to be its only
        // owner.
        m_source->setParent(nullptr);
        connect(m_source.get(), &QrFrameSource::frameReady, this, &ScanQrFlow::onFrame);
    }
    // Emitted even when the permission is unchanged, because hasCamera shares this notify signal.
    Q_EMIT cameraAllowedChanged();
}

void ScanQrFlow::setBusy(bool value) {
    if (m_busy == value) return;
    m_busy = value;
    Q_EMIT busyChanged();
}

QCoro::QmlTask ScanQrFlow::startCamera() {
    return QCoro::QmlTask(refreshPermission());
}

QCoro::Task<> ScanQrFlow::refreshPermission() {
    // Lives in the coroutine's frame, so it can still be read after the flow itself is destroyed.
    QPointer<ScanQrFlow> self(this);
    const bool granted = co_await PermissionsService::requestPermission();
    if (!self) co_return;
    applyPermission(granted);
}

QCoro::Task<> ScanQrFlow::onResumed() {
    // Only reads the status: asking again would prompt the user on every return to the app.
    QPointer<ScanQrFlow> self(this);
    const bool granted = co_await PermissionsService::isCameraPermissionGranted();
    if (!self) co_return;
    applyPermission(granted);
}

void ScanQrFlow::applyPermission(bool granted) {
    // Without a camera there is nothing to allow: the page shows the permission element.
    const bool allowed = granted && m_source;
    if (allowed != m_cameraAllowed) {
        m_cameraAllowed = allowed;
        Q_EMIT cameraAllowedChanged();
    }
    if (!m_source) return;
    // m_running keeps repeated answers harmless: two resumes in a row with the permission granted
    // call start() once.
    if (allowed && !m_running) {
        m_running = true;
        m_source->start();
    } else if (!allowed && m_running) {
        m_running = false;
        m_source->stop();
    }
}

void ScanQrFlow::toggleTorch() {
    // When the source refuses the switch, the flag and its signal stay untouched, so torchOn
    // changes only after an accepted call.
    if (!m_source || !m_source->setTorch(!m_torchOn)) return;
    m_torchOn = !m_torchOn;
    Q_EMIT torchOnChanged();
}

void ScanQrFlow::onFrame(const QImage& frame) {
    // Stored and announced before the checks below, so the preview keeps moving while a code is
    // handled or a decode is skipped.
    m_lastFrame = frame;
    Q_EMIT frameChanged();
    if (m_busy) return;
    // The first frame passes because the timer is not yet valid. With a frame every 33 ms, those
    // at 33 to 132 ms after a decode are skipped and the one at 165 ms is decoded.
    if (m_sinceDecode.isValid() && m_sinceDecode.elapsed() < kDecodeSpacingMs) return;
    m_sinceDecode.restart();
    const std::optional<QString> text = qr_decoder::decode(frame);
    if (!text) return;  // a frame without a code is no report
    runDetached(onDetect(text), QStringLiteral("screen_scan_qr onDetect"));
}

QCoro::Task<bool> ScanQrFlow::handleText(std::optional<QString> text) {
    if (!text || text->isEmpty()) throw AppException(QStringLiteral("Empty QR code"));
    if (!canHandleQr(*text)) throw AppException(QStringLiteral("Invalid QR code"));
    // Handler and code are copied into this coroutine's frame, so they outlast a replaced handler
    // or a destroyed flow during the wait.
    const LinkHandler handle = m_handleLink;
    const QString code = *text;
    co_return co_await handle(code);
}

QCoro::Task<> ScanQrFlow::onDetect(std::optional<QString> text) {
    if (m_busy) co_return;
    // No wait lies between the test above and this line, so a second detection cannot slip in.
    setBusy(true);
    QPointer<ScanQrFlow> self(this);
    // C++ forbids co_await inside a catch handler, so the exception is kept here and the popup
    // awaited afterwards.
    std::exception_ptr failure;
    bool carriedOut = false;
    try {
        carriedOut = co_await handleText(std::move(text));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure) {
        // Success keeps the page busy: it handles one code in its life. A code the user
        // declined (a device not added) was not handled: scanning goes on.
        if (!carriedOut) setBusy(false);
        co_return;
    }
    const ErrorPopup showError = m_showError;
    // The flow stays busy until this task ends, so frames arriving meanwhile are shown but not
    // decoded.
    co_await showError();
    if (!self) co_return;
    setBusy(false);
}

QCoro::QmlTask ScanQrFlow::startScanImage() {
    return QCoro::QmlTask(scanImage());
}

QCoro::Task<> ScanQrFlow::scanImage() {
    QPointer<ScanQrFlow> self(this);
    std::exception_ptr failure;
    try {
        const PicturePicker pick = m_pickPicture;
        const std::optional<QString> path = co_await pick();
        if (!self) co_return;
        // A cancelled picker ends in the error popup as well.
        const std::optional<QString> text = qr_decoder::decodeFile(path.value_or(QString()));
        if (!text || text->isEmpty()) throw AppException(QStringLiteral("No QR code"));
        // A declined code needs no popup: the user chose so.
        co_await handleText(text);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self) co_return;
    // Not awaited, unlike in onDetect: no busy flag has to be cleared afterwards, so this task
    // ends without waiting for the popup.
    runDetached(m_showError(), QStringLiteral("screen_scan_qr _scanImage"));
}

#include "moc_scan_qr_flow.cpp"

#pragma once

#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

class QrFrameSource;

// What the QR scan page does with codes: camera frames and picked pictures are decoded, only
// the app's own links are handed to the deep-link handling, and a failure shows the scan error
// popup. One code is handled per page: after a success every later detection is ignored; after
// a failure scanning resumes once the popup is closed.
class ScanQrFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool cameraAllowed READ cameraAllowed NOTIFY cameraAllowedChanged)
    Q_PROPERTY(bool hasCamera READ hasCamera NOTIFY cameraAllowedChanged)
    Q_PROPERTY(bool torchOn READ torchOn NOTIFY torchOnChanged)

public:
    // Answers false when the user declined what the link asked for (nothing was done).
    using LinkHandler = std::function<QCoro::Task<bool>(QString)>;
    using ErrorPopup = std::function<QCoro::Task<>()>;
    using PicturePicker = std::function<QCoro::Task<std::optional<QString>>()>;

    // The program's collaborators: DeeplinkCubit, the popup service, the system file dialog.
    explicit ScanQrFlow(QObject* parent = nullptr);
    ~ScanQrFlow() override;

    // Whether `text` is one of the app's links with the parameters its action needs.
    static bool canHandleQr(const QString& text);

    void setLinkHandler(LinkHandler handler) { m_handleLink = std::move(handler); }
    void setErrorPopup(ErrorPopup popup) { m_showError = std::move(popup); }
    void setPicturePicker(PicturePicker picker) { m_pickPicture = std::move(picker); }
    // Replaces the camera (none: no scanner).
    void setFrameSource(std::unique_ptr<QrFrameSource> source);

    bool busy() const { return m_busy; }
    bool cameraAllowed() const { return m_cameraAllowed; }
    bool hasCamera() const { return m_source != nullptr; }
    bool torchOn() const { return m_torchOn; }
    const QImage& lastFrame() const { return m_lastFrame; }

    // Asks for the camera permission and, when granted and a camera exists, starts the
    // scanner (`cameraAllowed`). Whenever the application is resumed the permission's status
    // is read again, without asking (`onResumed`).
    Q_INVOKABLE QCoro::QmlTask startCamera();
    Q_INVOKABLE void toggleTorch();
    // "Gallery": picks a picture and scans it.
    Q_INVOKABLE QCoro::QmlTask startScanImage();

    QCoro::Task<> refreshPermission();
    QCoro::Task<> onResumed();
    // One report of the scanner: the first code's text, none when it held no code.
    QCoro::Task<> onDetect(std::optional<QString> text);
    QCoro::Task<> scanImage();

Q_SIGNALS:
    void busyChanged();
    void cameraAllowedChanged();
    void torchOnChanged();
    void frameChanged();

private:
    void setBusy(bool value);
    // Starts or stops the scanner for the permission's answer.
    void applyPermission(bool granted);
    void onFrame(const QImage& frame);
    // Throws with the reason when `text` cannot be handled; else hands it on and answers
    // whether it was carried out (false: the user declined).
    QCoro::Task<bool> handleText(std::optional<QString> text);

    LinkHandler m_handleLink;
    ErrorPopup m_showError;
    PicturePicker m_pickPicture;
    std::unique_ptr<QrFrameSource> m_source;
    QImage m_lastFrame;
    QElapsedTimer m_sinceDecode;
    bool m_busy = false;
    bool m_cameraAllowed = false;
    bool m_torchOn = false;
    bool m_running = false;
};

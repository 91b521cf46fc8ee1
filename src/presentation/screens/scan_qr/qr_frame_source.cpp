#include "presentation/screens/scan_qr/qr_frame_source.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// The default camera through Qt Multimedia; frames arrive from its video sink.
class CameraFrameSource : public QrFrameSource {
public:
    explicit CameraFrameSource(QObject* parent) : QrFrameSource(parent), m_camera(this) {
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (frame.isValid()) Q_EMIT frameReady(frame.toImage());
        });
    }
    void start() override { m_camera.start(); }
    void stop() override { m_camera.stop(); }
    bool setTorch(bool on) override {
        if (!m_camera.isTorchModeSupported(QCamera::TorchOn)) return false;
        m_camera.setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
        return true;
    }

private:
    QCamera m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
};

}  // namespace

std::unique_ptr<QrFrameSource> QrFrameSource::createDefault(QObject* parent) {
    const QString files = qEnvironmentVariable("VOVE_QR_CAMERA_FRAMES");
    if (!files.isEmpty())
        return std::make_unique<FileFrameSource>(files.split(QLatin1Char(':'), Qt::SkipEmptyParts),
                                                 200, parent);
    if (QMediaDevices::videoInputs().isEmpty()) return nullptr;
    return std::make_unique<CameraFrameSource>(parent);
}

FileFrameSource::FileFrameSource(QStringList paths, int intervalMs, QObject* parent)
    : QrFrameSource(parent), m_paths(std::move(paths)) {
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FileFrameSource::showNext);
}

void FileFrameSource::start() {
    // The first frame comes from the event loop too, never from inside the caller (a page that
    // is still being built).
    if (m_paths.isEmpty()) return;
    m_timer.start();
    QTimer::singleShot(0, this, &FileFrameSource::showNext);
}

void FileFrameSource::stop() {
    m_timer.stop();
}

void FileFrameSource::showNext() {
    const QString path = m_paths[m_next];
    m_next = (m_next + 1) % m_paths.size();
    const QImage frame(path);
    if (!frame.isNull()) Q_EMIT frameReady(frame);
}

#include "moc_qr_frame_source.cpp"

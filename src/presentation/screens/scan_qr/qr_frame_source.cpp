/*
 * Supplies the scanner with images through one signal, from a camera or from a rotating list of
 * picture files. The factory prefers the files when the environment variable is not empty, and
 * hands out a camera only once it has opened.
 */
#include "presentation/screens/scan_qr/qr_frame_source.h"

#include "core/utils/qr/qr_media_loader.h"

namespace {

// The default camera, through the QR media library.
class CameraFrameSource : public QrFrameSource {
public:
    explicit CameraFrameSource(QObject* parent) : QrFrameSource(parent) {}
    // Must succeed before start, stop or setTorch is called, since they use the camera pointer
    // without a check.
    bool open(qr_media::Library& media) {
        m_camera =
            media.openDefaultCamera([this](const QImage& frame) { Q_EMIT frameReady(frame); });
        return m_camera != nullptr;
    }
    void start() override { m_camera->start(); }
    void stop() override { m_camera->stop(); }
    bool setTorch(bool on) override { return m_camera->setTorch(on); }

private:
    std::unique_ptr<qr_media::Camera> m_camera;
};

}  // namespace

std::unique_ptr<QrFrameSource> QrFrameSource::createDefault(QObject* parent) {
    const QString files = qEnvironmentVariable("VOVE_QR_CAMERA_FRAMES");
    if (!files.isEmpty())
        return std::make_unique<FileFrameSource>(files.split(QLatin1Char(':'), Qt::SkipEmptyParts),
                                                 200, parent);
    qr_media::Library* media = qr_media::library();
    if (!media) return nullptr;
    auto camera = std::make_unique<CameraFrameSource>(parent);
    if (!camera->open(*media)) return nullptr;
    return camera;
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
    // The timer's first timeout comes a whole interval later, so the single shot below brings the
    // first picture sooner.
    m_timer.start();
    QTimer::singleShot(0, this, &FileFrameSource::showNext);
}

void FileFrameSource::stop() {
    m_timer.stop();
}

void FileFrameSource::showNext() {
    const QString path = m_paths[m_next];
    // Wraps to the first path after the last. The position survives stop, so a restart carries on
    // from there, and an unreadable file uses up its turn without a frame.
    m_next = (m_next + 1) % m_paths.size();
    const QImage frame(path);
    if (!frame.isNull()) Q_EMIT frameReady(frame);
}

#include "moc_qr_frame_source.cpp"

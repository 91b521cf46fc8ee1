/*
 * Implements the camera, QR reading and QR drawing behind the abstract interface of qr_media.h. A
 * caller obtains the single library object from the exported entry function, then opens a camera
 * or passes images and bytes to it. Camera frames go from the video sink to the caller's callback
 * as images, which the caller can pass on to decoding. Decoding and encoding keep no state between
 * calls.
 */
#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>
#include <qrencode.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "qr_media/qr_media.h"

namespace {

// The default camera through Qt Multimedia; frames arrive from its video sink.
class DefaultCamera : public qr_media::Camera {
public:
    explicit DefaultCamera(std::function<void(const QImage&)> onFrame)
        : m_onFrame(std::move(onFrame)) {
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink,
                         [this](const QVideoFrame& frame) {
                             if (frame.isValid() && m_onFrame) m_onFrame(frame.toImage());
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
    std::function<void(const QImage&)> m_onFrame;
    QCamera m_camera;
    QMediaCaptureSession m_session;
    // Members are destroyed in reverse order, so the sink goes first and its connection ends
    // before the callback it uses is destroyed.
    QVideoSink m_sink;
};

class MediaLibrary : public qr_media::Library {
public:
    std::unique_ptr<qr_media::Camera> openDefaultCamera(
        std::function<void(const QImage&)> onFrame) override {
        if (QMediaDevices::videoInputs().isEmpty()) return nullptr;
        return std::make_unique<DefaultCamera>(std::move(onFrame));
    }

    std::optional<QString> decode(const QImage& image) override {
        if (image.isNull()) return std::nullopt;
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        // The view only points into the pixels of `grey`, which must outlive the read. The stride
        // is passed because QImage pads rows to four bytes: a row 30 pixels wide takes 32 bytes.
        const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                    ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setTryHarder(true);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid()) return std::nullopt;
        return QString::fromStdString(result.text());
    }

    QVector<bool> encode(const QByteArray& data, int* side) override {
        *side = 0;
        if (data.isEmpty()) return {};
        // Version 0: the smallest one that holds the data.
        std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
            QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.data()),
                              0, QR_ECLEVEL_L),
            &QRcode_free);
        if (!code) return {};
        const int width = code->width;
        QVector<bool> modules(qsizetype(width) * width);
        // libqrencode keeps one byte per module and uses the other bits for its own marks; only
        // the lowest bit says dark. Version 1 is 21 modules wide, giving 441 entries.
        for (int i = 0; i < width * width; ++i) modules[i] = (code->data[i] & 1) != 0;
        *side = width;
        return modules;
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT qr_media::Library* vove_qr_media(int interfaceVersion) {
    if (interfaceVersion != qr_media::kInterfaceVersion) return nullptr;
    // Built on the first call with a matching version; every later call gets the same object,
    // which the caller must not delete.
    static MediaLibrary library;
    return &library;
}

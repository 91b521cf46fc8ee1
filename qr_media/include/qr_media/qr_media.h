#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// What needs the heavy QR libraries: the camera (Qt Multimedia and the sound and codec libraries
// it pulls in), reading codes (ZXing) and drawing them (libqrencode). They live in a library of
// their own that the app loads the first time a code is drawn or read, so a start-up that shows
// neither maps none of them.
namespace qr_media {

// The interface changes together with this number; a library of another number is not used.
constexpr int kInterfaceVersion = 1;

class Camera {
public:
    virtual ~Camera() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Whether the torch could be switched to `on`.
    virtual bool setTorch(bool on) = 0;
};

class Library {
public:
    virtual ~Library() = default;
    // The system's default camera, none when there is no camera. Frames reach `onFrame` on the
    // thread that opened it.
    virtual std::unique_ptr<Camera> openDefaultCamera(
        std::function<void(const QImage& frame)> onFrame) = 0;
    // The text of the first QR code in `image`, none when there is none.
    virtual std::optional<QString> decode(const QImage& image) = 0;
    // The modules of `data` at error correction L in the smallest version that holds it, row by
    // row (true = dark), and the side; an empty list when it fits no version.
    virtual QVector<bool> encode(const QByteArray& data, int* side) = 0;
};

}  // namespace qr_media

// The library's one exported function: its instance, which lives as long as the process, or
// null when `interfaceVersion` is not the one it was built with.
#define VOVE_QR_MEDIA_ENTRY "vove_qr_media"
using VoveQrMediaEntry = qr_media::Library* (*)(int interfaceVersion);

/*
 * Turns a still picture into QR text; a null image or a missing media library gives an empty
 * result before any decoding is tried.
 */
#include "presentation/screens/scan_qr/qr_decoder.h"

#include "core/utils/qr/qr_media_loader.h"

namespace qr_decoder {

std::optional<QString> decode(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    qr_media::Library* media = qr_media::library();
    if (!media) return std::nullopt;
    return media->decode(image);
}

std::optional<QString> decodeFile(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return decode(QImage(path));
}

}  // namespace qr_decoder

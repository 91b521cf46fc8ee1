#pragma once

#include <QImage>
#include <QString>
#include <optional>

// Still-image QR analysis (through the QR media library): the text of the first QR code found,
// none when there is none or the library is missing.
namespace qr_decoder {

std::optional<QString> decode(const QImage& image);
// None also when the file cannot be read as a picture.
std::optional<QString> decodeFile(const QString& path);

}  // namespace qr_decoder

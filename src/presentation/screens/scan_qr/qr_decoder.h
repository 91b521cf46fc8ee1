#pragma once

#include <QImage>
#include <QString>
#include <optional>

// Still-image QR analysis (ZXing): the text of the first QR code found, none when there is none.
namespace qr_decoder {

std::optional<QString> decode(const QImage& image);
// None also when the file cannot be read as a picture.
std::optional<QString> decodeFile(const QString& path);

}  // namespace qr_decoder

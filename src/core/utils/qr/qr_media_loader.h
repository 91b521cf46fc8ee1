#pragma once

#include <QString>

#include "qr_media/qr_media.h"

namespace qr_media {

// The QR media library beside the app library, loaded the first time it is asked for and kept
// for the rest of the run. Null, after one logged error, when it cannot be loaded: a drawn code
// then shows its empty field, a picture reads as no code and the scanner finds no camera.
Library* library();

// The library in `folder`; null with the reason in `error` when it is missing, cannot be
// loaded or speaks another interface version.
Library* loadFrom(const QString& folder, QString* error);

// The folder of the app library (the program's data folder).
QString appLibraryFolder();

}  // namespace qr_media

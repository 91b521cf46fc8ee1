/*
 * Finds the folder of the binary that contains this very function, by asking the dynamic linker
 * about its address.
 */
#include <dlfcn.h>

#include <QFileInfo>

#include "core/utils/qr/qr_media_loader.h"

namespace qr_media {

QString appLibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&appLibraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

}  // namespace qr_media

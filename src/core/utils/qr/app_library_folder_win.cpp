/*
 * Finds the folder of the module that contains this very function, which may be a DLL and not the
 * executable.
 */
#include <windows.h>

#include <QFileInfo>

#include "core/utils/qr/qr_media_loader.h"

namespace qr_media {

QString appLibraryFolder() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&appLibraryFolder), &module))
        return {};
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(module, path, DWORD(std::size(path)));
    // A path that does not fit is cut and reported with the full buffer size, 1040, so that counts
    // as failure.
    if (length == 0 || length >= std::size(path)) return {};
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
}

}  // namespace qr_media

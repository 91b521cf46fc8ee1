#pragma once

#include <QString>
#include <functional>
#include <type_traits>
#include <vector>

#include "core/config/di/service_locator.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/services/image_helper.h"
#include "core/utils/services/platform_service.h"

namespace testsupport {

// The one way a test replaces a platform facility (clock, logger, stores, connectivity, save
// dialog, notifier, link launcher, permissions, state-holder observer): a stand-in put in front
// of the locator's registration for the scope of the guard, and the one before it put back when
// the guard ends (newest first). The switches that stay static, the executable's folder, a full
// disk and images from the loopback host, are set and restored here too.
//
//     testsupport::SeamGuard seams;
//     seams.use<AppLogger>(logger).use<PreferenceStore>(prefs);
//
// Declare the guard after the stand-ins it names, so it ends first.
class SeamGuard {
public:
    SeamGuard() = default;
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;
    ~SeamGuard() {
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) (*it)();
    }

    // T names the registration (the interface), so it is always given: use<Clock>(manual).
    template <typename T>
    SeamGuard& use(std::type_identity_t<T>& standIn) {
        T* previous = sl.setOverride<T>(&standIn);
        m_undo.push_back([previous] { sl.setOverride<T>(previous); });
        return *this;
    }

    SeamGuard& appDirectory(const QString& path) {
        PlatformService::setAppDirectoryForTesting(path);
        m_undo.push_back([] { PlatformService::setAppDirectoryForTesting(QString()); });
        return *this;
    }

    // Every file written into `folder` fails as on a full disk.
    SeamGuard& fullDisk(const QString& folder) {
        AtomicFileWriter::setFullFolderForTesting(folder);
        m_undo.push_back([] { AtomicFileWriter::setFullFolderForTesting(QString()); });
        return *this;
    }

    SeamGuard& allowLoopbackImages() {
        ImageHelper::setAllowLoopbackHttpForTesting(true);
        m_undo.push_back([] { ImageHelper::setAllowLoopbackHttpForTesting(false); });
        return *this;
    }

private:
    std::vector<std::function<void()>> m_undo;
};

}  // namespace testsupport

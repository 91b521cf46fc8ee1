#pragma once

#include <QUrl>
#include <functional>

#include "core/utils/services/link_service.h"

namespace testsupport {

// A link launcher that hands each link to a test's function (answers false without one).
class FunctionLinkLauncher : public LinkLauncher {
public:
    std::function<bool(const QUrl&)> onLaunch;
    bool launch(const QUrl& url) override { return onLaunch ? onLaunch(url) : false; }
};

}  // namespace testsupport

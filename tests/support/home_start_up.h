#pragma once

#include "core/config/di/service_locator.h"
#include "presentation/router/app_router.h"
#include "presentation/screens/home/home_screen_flow.h"
#include "pump_until.h"

namespace testsupport {

// The first build of "/home" starts the app run's start-up: the main data load and the start
// popups (and the sign-in page of a promotion), one after another as each is closed. A test
// that uses "/home" only as a page to stand on lets that happen first: it goes to "/home",
// closes whatever the start-up puts over it until the start-up has ended, and answers whether
// it did.
inline bool finishHomeStartUp(AppRouter& router) {
    router.go(QStringLiteral("/home"));
    HomeScreenFlow& flow = sl.get<HomeScreenFlow>();
    const auto closeAll = [&router] {
        while (!router.stack().isEmpty() &&
               (router.stack().last().isPopup ||
                router.stack().last().location != QStringLiteral("/home")))
            if (!router.pop()) break;
    };
    const bool finished = pumpUntil([&] {
        closeAll();
        return flow.hasFinishedStartUp();
    });
    closeAll();
    return finished;
}

}  // namespace testsupport

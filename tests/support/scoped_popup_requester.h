#pragma once

#include <memory>

#include "core/config/di/service_locator.h"
#include "core/utils/services/popup_requester.h"

namespace testsupport {

// The locator's popup requester for one test (the locator holds nothing else then); the
// locator is emptied again at the end.
class ScopedPopupRequester {
public:
    ScopedPopupRequester()
        : m_requester(sl.registerSingleton(std::make_unique<PopupRequester>(nullptr))) {}
    ~ScopedPopupRequester() { sl.reset(); }
    ScopedPopupRequester(const ScopedPopupRequester&) = delete;
    ScopedPopupRequester& operator=(const ScopedPopupRequester&) = delete;

    PopupRequester& operator*() const { return m_requester; }
    PopupRequester* operator->() const { return &m_requester; }

private:
    PopupRequester& m_requester;
};

}  // namespace testsupport

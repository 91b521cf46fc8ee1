#pragma once

#include <functional>
#include <memory>
#include <string>

// Lets one instance run per machine. A second start asks the running one to bring its window
// forward and then ends; its arguments are not handed over.
class SingleInstanceGuard {
public:
    enum class Result { firstInstance, handedOver };

    // The name of the guard; RUVADID_INSTANCE_KEY replaces it (tests run their own instances).
    static std::string guardName();

    SingleInstanceGuard();
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    Result acquire(const std::string& windowTitle);
    // Why this first instance runs without the guard (empty while it holds it): a second start
    // meanwhile is not turned away.
    const std::string& unguardedBecause() const { return m_unguardedBecause; }
    // The first instance learns here that a second start wants its window raised. On Windows
    // the second start raises the window itself, so this is never called there.
    void onRaiseRequested(std::function<void()> callback);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_unguardedBecause;
};

#pragma once

#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// A system that refuses to open any further file: the open-file limit drops to nothing, so
// every open() fails (EMFILE) while files already open keep working, even when a descriptor is
// closed meanwhile (the atomic writer closes replaced files on a thread of its own). It stands
// for a file that exists but cannot be read, which root (the tests' user) never meets through
// permissions. Only for a test that runs alone in its process (ctest starts one per test).
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit m_saved{};
};

}  // namespace testsupport

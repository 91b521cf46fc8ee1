#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// A system that refuses to open any further file: the open-file limit drops to the lowest
// free descriptor, so every open() fails (EMFILE) while files already open keep working. It
// stands for a file that exists but cannot be read, which root (the tests' user) never meets
// through permissions. Only for a test that runs alone in its process (ctest starts one per
// test).
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        // open() takes the lowest free number.
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        if (lowestFree >= 0) ::close(lowestFree);
        rlimit limit = m_saved;
        limit.rlim_cur = lowestFree >= 0 ? static_cast<rlim_t>(lowestFree) : 0;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit m_saved{};
};

}  // namespace testsupport

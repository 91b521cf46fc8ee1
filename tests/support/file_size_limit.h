#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

// A disk that is full past `bytes`: every file this process writes beyond that size gets a short
// write and then an error (EFBIG), which is what a write into a full file system sees. The
// kernel's signal for it is ignored so the write fails instead of ending the process. Only for
// a test that runs alone in its process (ctest starts one per test).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

}  // namespace testsupport

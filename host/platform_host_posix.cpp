#include "platform_host.h"

#include <cstdio>
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#include <cwchar>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// A process started from a terminal already writes to it; there is no COM.
void AttachConsoleForOutput() {}
void InitializeCom() {}
void UninitializeCom() {}

void ReturnFreedMemory() {
#ifdef __GLIBC__
    // glibc raises both thresholds each time a large block is freed, up to 32 MiB: after the
    // start's first pictures, every later picture, reply or glyph cache of a few hundred
    // kilobytes comes from the heaps and stays resident once freed (a thread's heap is given
    // back only from its top). Fixed at glibc's own starting values, a block past 128 KiB is
    // mapped for itself and given back when freed, and a heap's free top past 128 KiB is
    // trimmed: about 3 MiB less resident at home.
    constexpr int kThreshold = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kThreshold);
    mallopt(M_TRIM_THRESHOLD, kThreshold);
#endif
}

void ShowStartupFailure(const std::wstring& title, const std::wstring& text) {
    std::fprintf(stderr, "%ls: %ls\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

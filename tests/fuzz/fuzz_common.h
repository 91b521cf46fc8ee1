#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "core/utils/errors.h"

namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Runs one step whose only allowed failures are the app's documented ones; anything else that
// escapes is a finding and ends the run like a crash.
template <typename Step>
void expectOnlyDocumentedFailures(const char* what, Step&& step) {
    try {
        step();
    } catch (const TypeError&) {
    } catch (const AppException&) {
    } catch (const std::exception& e) {
        std::cerr << what << ": undocumented failure: " << e.what() << "\n";
        std::abort();
    } catch (...) {
        std::cerr << what << ": undocumented failure of an unknown type\n";
        std::abort();
    }
}

[[noreturn]] inline void finding(const char* what) {
    std::cerr << "finding: " << what << "\n";
    std::abort();
}

}  // namespace fuzz

/*
 * Turns exceptions into text for logs, whether caught, in flight or stored.
 */
#include "core/utils/errors.h"

#include <exception>

QString describeException(const std::exception& e) {
    // what() holds the bare message; only toString() adds the "Exception: " prefix.
    if (auto* app = dynamic_cast<const AppException*>(&e)) return app->toString();
    return QString::fromStdString(e.what());
}

QString describeCurrentException() {
    try {
        // Needs an exception being handled; a bare throw without one ends the program.
        throw;
    } catch (const std::exception& e) {
        return describeException(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The pointer must not be null.
QString describeException(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        return describeCurrentException();
    }
}

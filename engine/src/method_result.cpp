/*
 * Lets a method call be answered once: each public method claims the answer before running the
 * subclass's Internal method, and later answers are dropped.
 */
#include "engine/method_result.h"

#include <cstdio>

namespace engine {

bool MethodResult::claimAnswer() {
    if (m_answered) {
#ifndef NDEBUG
        std::fputs(
            "engine: a method call was answered more than once; the extra answer is ignored\n",
            stderr);
#endif
        return false;
    }
    // Set before the Internal method runs, so a second answer made from inside it is refused too.
    m_answered = true;
    return true;
}

void MethodResult::Success(const EncodableValue& result) {
    if (claimAnswer()) SuccessInternal(result);
}

void MethodResult::Success() {
    Success(EncodableValue());
}

void MethodResult::Error(const std::string& code, const std::string& message,
                         const EncodableValue& details) {
    if (claimAnswer()) ErrorInternal(code, message, details);
}

void MethodResult::NotImplemented() {
    if (claimAnswer()) NotImplementedInternal();
}

}  // namespace engine

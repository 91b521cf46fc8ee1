#pragma once

#include <functional>
#include <string>

#include "engine/encodable_value.h"

namespace engine {

// The answer to one method call. Exactly one of Success, Error or NotImplemented takes
// effect; later answers are ignored (and reported on stderr in debug builds).
// A result destroyed without an answer sends nothing: the caller's reply callback is never
// run, so handlers must answer every call (debug builds warn on stderr).
class MethodResult {
public:
    MethodResult() = default;
    MethodResult(const MethodResult&) = delete;
    MethodResult& operator=(const MethodResult&) = delete;
    virtual ~MethodResult() = default;

    void Success(const EncodableValue& result);
    void Success();
    // An empty message travels as null.
    void Error(const std::string& code, const std::string& message = std::string(),
               const EncodableValue& details = EncodableValue());
    void NotImplemented();

    bool answered() const { return m_answered; }

protected:
    virtual void SuccessInternal(const EncodableValue& result) = 0;
    virtual void ErrorInternal(const std::string& code, const std::string& message,
                               const EncodableValue& details) = 0;
    virtual void NotImplementedInternal() = 0;

private:
    bool claimAnswer();

    bool m_answered = false;
};

// A result that forwards the answer to callbacks; any of them may be left empty.
class MethodResultFunctions : public MethodResult {
public:
    using SuccessHandler = std::function<void(const EncodableValue& result)>;
    using ErrorHandler = std::function<void(const std::string& code, const std::string& message,
                                            const EncodableValue& details)>;
    using NotImplementedHandler = std::function<void()>;

    MethodResultFunctions(SuccessHandler onSuccess, ErrorHandler onError,
                          NotImplementedHandler onNotImplemented)
        : m_onSuccess(std::move(onSuccess)),
          m_onError(std::move(onError)),
          m_onNotImplemented(std::move(onNotImplemented)) {}

protected:
    void SuccessInternal(const EncodableValue& result) override {
        if (m_onSuccess) m_onSuccess(result);
    }
    void ErrorInternal(const std::string& code, const std::string& message,
                       const EncodableValue& details) override {
        if (m_onError) m_onError(code, message, details);
    }
    void NotImplementedInternal() override {
        if (m_onNotImplemented) m_onNotImplemented();
    }

private:
    SuccessHandler m_onSuccess;
    ErrorHandler m_onError;
    NotImplementedHandler m_onNotImplemented;
};

}  // namespace engine

#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/encodable_value.h"

namespace engine {

// A method invocation on a channel: the method's name and, optionally, its arguments.
class MethodCall {
public:
    explicit MethodCall(std::string methodName,
                        std::optional<EncodableValue> arguments = std::nullopt)
        : m_methodName(std::move(methodName)), m_arguments(std::move(arguments)) {}

    const std::string& method_name() const { return m_methodName; }
    // Null pointer when the call was made without arguments.
    const EncodableValue* arguments() const { return m_arguments ? &*m_arguments : nullptr; }

private:
    std::string m_methodName;
    std::optional<EncodableValue> m_arguments;
};

}  // namespace engine

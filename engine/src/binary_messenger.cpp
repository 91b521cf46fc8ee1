/*
 * Finds a channel's handler by name and runs it inside Send, on the caller's stack, while
 * SetMessageHandler adds, replaces or erases map entries.
 */
#include "engine/binary_messenger.h"

#include <utility>

namespace engine {

void BinaryMessengerImpl::Send(const std::string& channel, const uint8_t* message,
                               size_t messageSize, BinaryReply reply) const {
    // Handlers can then call the reply unconditionally; calling an empty std::function would throw
    // std::bad_function_call.
    if (!reply) reply = [](const uint8_t*, size_t) {};
    const auto it = m_handlers.find(channel);
    if (it == m_handlers.end()) {
        reply(nullptr, 0);
        return;
    }
    // A copy, so a handler may replace or remove itself while it runs.
    const BinaryMessageHandler handler = it->second;
    handler(message, messageSize, std::move(reply));
}

void BinaryMessengerImpl::SetMessageHandler(const std::string& channel,
                                            BinaryMessageHandler handler) {
    if (handler)
        m_handlers[channel] = std::move(handler);
    else
        m_handlers.erase(channel);
}

}  // namespace engine

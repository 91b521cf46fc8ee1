#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

// Delivers a reply; a null/empty reply means the channel has no handler for the message.
using BinaryReply = std::function<void(const uint8_t* reply, size_t replySize)>;
using BinaryMessageHandler =
    std::function<void(const uint8_t* message, size_t messageSize, BinaryReply reply)>;

// Sends raw messages to named channels and routes incoming ones to their handlers.
class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;

    // `reply` may be empty when the sender does not want an answer.
    virtual void Send(const std::string& channel, const uint8_t* message, size_t messageSize,
                      BinaryReply reply = nullptr) const = 0;
    // An empty handler removes the channel's handler.
    virtual void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

// In-process messenger: Send runs the channel's handler synchronously on the calling thread
// and the handler's reply reaches the sender's callback. A channel without a handler gets an
// empty reply at once. Not thread-safe: everything runs on the platform (main) thread.
class BinaryMessengerImpl : public BinaryMessenger {
public:
    void Send(const std::string& channel, const uint8_t* message, size_t messageSize,
              BinaryReply reply = nullptr) const override;
    void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

    bool HasHandler(const std::string& channel) const { return m_handlers.count(channel) != 0; }

private:
    std::map<std::string, BinaryMessageHandler> m_handlers;
};

}  // namespace engine

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/config/http/http_types.h"

class ClockTimer;

// Tracks in which phase one request is (waiting for a connection, connecting, sending the
// body, receiving) and fails it when the phase's time-out passes without progress. Qt only
// offers one transfer time-out, so the transport feeds the events it sees here. Timers run on
// the app's Clock.
class TransferWatchdog {
public:
    enum class Phase { waiting, connecting, sending, receiving, finished };

    struct Timeouts {
        std::optional<std::chrono::milliseconds> connect;
        std::optional<std::chrono::milliseconds> send;
        std::optional<std::chrono::milliseconds> receive;
    };

    TransferWatchdog(Timeouts timeouts, bool hasBody,
                     std::function<void(HttpFailureType)> onTimeout);
    ~TransferWatchdog();

    // The request was handed to the network stack. A request that waits for a free connection
    // reports nothing until it is written: it runs on the connect time-out and fails as a
    // connect time-out when nothing at all happened.
    void start();
    // A new connection is being opened.
    void startedConnecting();
    // The connection is up (TLS done, or the request's head written).
    void connected();
    // Body bytes written; the first ones also show that the connection is up.
    void uploadProgress(qint64 sent, qint64 total);
    // Any sign of the reply: headers, body bytes.
    void received();
    void finish();

    Phase phase() const { return m_phase; }

private:
    void enter(Phase phase);
    void arm(std::optional<std::chrono::milliseconds> timeout, HttpFailureType type);

    Timeouts m_timeouts;
    bool m_hasBody;
    std::function<void(HttpFailureType)> m_onTimeout;
    Phase m_phase = Phase::waiting;
    std::unique_ptr<ClockTimer> m_timer;
};

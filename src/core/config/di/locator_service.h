#pragma once

#include <qcoro/qcorotask.h>

class AppLogger;
namespace engine {
class BinaryMessenger;
}

// Registers every long-lived object of the app logic with `sl` and prepares what the rest of
// start-up relies on: the API origin, the device details and id, the SQLite access and the
// connection engine.
class Locator {
public:
    static QCoro::Task<> init(AppLogger& logger);

    // The channels to the native plug-ins that the host hands over; without a host (tests)
    // every channel call answers "not implemented".
    static void setPluginMessenger(engine::BinaryMessenger* messenger);

    // The registration pass; synchronous. The layers register in locator_*.cpp.
    static void _di(AppLogger& logger);
    // The shared HTTP client and the first API domain.
    static QCoro::Task<> _initDomain(AppLogger& logger);

private:
    static QCoro::Task<> _initDeviceInfo();
    static QCoro::Task<> _initDeviceId();
    static void _initDatabase();
    static QCoro::Task<> _initVpn();
};

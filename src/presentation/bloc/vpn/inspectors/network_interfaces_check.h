#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "presentation/bloc/vpn/inspectors/windows_app.h"

class AppLogger;
class Ifacemon;
class Softlist;

// The connection engine's start-up look at the network adapters: notes another VPN that is up
// (and which client causes it), then removes leftover tun adapters. `onBlockingApp` receives
// the client found (called only when another VPN is up). Never throws: a failure is logged and
// ends the check.
QCoro::Task<> checkNetworkInterfaces(Ifacemon& ifacemon, Softlist& softlist, AppLogger& logger,
                                     std::function<void(std::optional<WindowsApp>)> onBlockingApp);

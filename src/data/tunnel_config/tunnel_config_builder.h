#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

#include "data/models/config_model.h"
#include "data/models/server_model.h"

// Gives the connection engine the tunnel core's configuration for a server before each start of
// the core, and the switch that logs it (TunnelConfigService in the program).
class TunnelConfigBuilder {
public:
    virtual ~TunnelConfigBuilder() = default;
    // The configuration text; with a test configuration, that one as received. Throws when it
    // cannot be built.
    virtual QCoro::Task<QString> buildConfig(ServerModel server,
                                             std::optional<ConfigModel> test) = 0;
    // The developer menu's switch for logging each built configuration; answers the new value.
    virtual bool toggleConfigLogging() = 0;
};

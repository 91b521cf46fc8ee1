#pragma once

#include <qcoro/qcorotask.h>

#include "data/models/server_model.h"

// What the connection engine needs of the holders that own the server list, the subscription
// notices and the network notice. Those holders implement these; the engine never sees more.

class VpnServerSelection {
public:
    virtual ~VpnServerSelection() = default;
    // The chosen server cannot be used on this account: the server list shows its notice.
    virtual void setUnavailableServerForPopup(ServerModel server) = 0;
};

class VpnSubscriptionNotice {
public:
    virtual ~VpnSubscriptionNotice() = default;
    virtual void setShouldShowNoSubscriptionPopup(bool value) = 0;
};

class VpnNetworkNotice {
public:
    virtual ~VpnNetworkNotice() = default;
    // True when the network is up; otherwise shows the no-network notice and answers false once
    // it has closed. A `forced` check (a connect attempt) shows it whenever none is open; other
    // checks at most every few seconds.
    virtual QCoro::Task<bool> checkHasNetworkAndShowPopup(bool forced) = 0;
};

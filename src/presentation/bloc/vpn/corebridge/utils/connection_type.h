#pragma once

#include <QString>

// The mode of the core package. The app always runs the core as a full tunnel.
enum class ConnectionType { vpn };

inline QString toString(ConnectionType type) {
    switch (type) {
        case ConnectionType::vpn:
            return QStringLiteral("ConnectionType.vpn");
    }
    return QString();
}

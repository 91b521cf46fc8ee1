#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

// The fields a copy may replace; an empty field keeps the current value.
struct NetworkErrorStateChanges {
    std::optional<bool> hasNetwork;
    std::optional<bool> shouldUpdateData;
    std::optional<bool> isShowing;
    std::optional<QDateTime> timeShownError;
};

// Whether the device is online, whether the main data must be reloaded once it is, and the
// no-network popup's bookkeeping.
struct NetworkErrorState {
    Q_GADGET
    QML_VALUE_TYPE(networkErrorState)
    Q_PROPERTY(bool hasNetwork MEMBER hasNetwork)
    Q_PROPERTY(bool shouldUpdateData MEMBER shouldUpdateData)
    Q_PROPERTY(bool isShowing MEMBER isShowing)
    Q_PROPERTY(QVariant timeShownError READ timeShownErrorValue)

public:
    bool hasNetwork = true;
    bool shouldUpdateData = false;
    // The no-network popup is open.
    bool isShowing = false;
    // When the popup was last opened; once set it is never cleared.
    std::optional<QDateTime> timeShownError;

    NetworkErrorState copyWith(const NetworkErrorStateChanges& changes) const;
    QVariant timeShownErrorValue() const;  // the time, or null

    bool operator==(const NetworkErrorState&) const = default;
};

Q_DECLARE_METATYPE(NetworkErrorState)

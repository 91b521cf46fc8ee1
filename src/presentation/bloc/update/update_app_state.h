/*
 * Defines the update state as a value that QML reads through its properties, and the set of
 * changes from which copyWith makes the next state. A change is made by publishing a new copy, not
 * by editing the one already handed out.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

// The fields a copy may replace; a field not given keeps its value.
struct UpdateAppStateChanges {
    std::optional<QString> appVersion;
    // Optional so that a given false differs from a field left out.
    std::optional<bool> hasUpdated;
    std::optional<bool> shouldUpdate;
    std::optional<QString> updateLink;
    std::optional<int> downloadPercentage;
    std::optional<bool> isLoadingUpdateFile;
    std::optional<bool> isPopupShown;
    std::optional<bool> isError;
};

// Whether a newer version is offered, and how its download and installation go.
struct UpdateAppState {
    Q_GADGET
    QML_VALUE_TYPE(updateAppState)
    Q_PROPERTY(QVariant appVersion READ appVersionValue)
    Q_PROPERTY(bool hasUpdated MEMBER hasUpdated)
    Q_PROPERTY(bool shouldUpdate MEMBER shouldUpdate)
    Q_PROPERTY(QString updateLink MEMBER updateLink)
    Q_PROPERTY(QVariant downloadPercentage READ downloadPercentageValue)
    Q_PROPERTY(bool isLoadingUpdateFile MEMBER isLoadingUpdateFile)
    Q_PROPERTY(bool isPopupShown MEMBER isPopupShown)
    Q_PROPERTY(bool isError MEMBER isError)

public:
    // Empty until a version has been read.
    std::optional<QString> appVersion;
    bool hasUpdated = false;
    bool shouldUpdate = false;
    // While this is empty, no download starts.
    QString updateLink;
    std::optional<int> downloadPercentage;  // 0 to 100
    // Stays true from the start of the download through the installation after it.
    bool isLoadingUpdateFile = false;
    bool isPopupShown = false;
    bool isError = false;

    QVariant appVersionValue() const;
    QVariant downloadPercentageValue() const;

    UpdateAppState copyWith(const UpdateAppStateChanges& changes) const;

    // Compares every field, so two states are equal only when nothing differs.
    bool operator==(const UpdateAppState&) const = default;
};

Q_DECLARE_METATYPE(UpdateAppState)

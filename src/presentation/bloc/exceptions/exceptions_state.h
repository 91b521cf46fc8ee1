/*
 * Holds the whole exceptions state as a value that QML can read, together with the change set that
 * produces its successor. ExceptionsCubit doesn't edit fields in place: it fills an
 * ExceptionsStateChanges, calls copyWith and emits the result.
 */
#pragma once

#include <QList>
#include <QObject>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/exception_models.h"

// The fields a copy may replace; a field not given keeps its value.
struct ExceptionsStateChanges {
    // Callers use designated initializers, which C++ accepts only in declaration order: moving
    // proxyAppList above directAppList would stop their code from compiling.
    std::optional<ExceptionOutboundType> selectedOutbound;
    std::optional<QList<DomainExceptionModel>> directDomainList;
    std::optional<QList<DomainExceptionModel>> proxyDomainList;
    std::optional<QList<ServiceExceptionModel>> directServiceList;
    std::optional<QList<ServiceExceptionModel>> proxyServiceList;
    std::optional<QList<ServiceExceptionModel>> addedServices;
    std::optional<QList<AppExceptionModel>> defaultAppList;
    std::optional<QList<AppExceptionModel>> directAppList;
    std::optional<QList<AppExceptionModel>> proxyAppList;
    std::optional<QList<AppExceptionModel>> addedApps;
    std::optional<bool> isDomainSectionSelected;
    std::optional<bool> isLoadingDefaultLists;
    std::optional<bool> isError;
};

// The user's split-tunnel rules per outbound, the running applications offered for adding and
// the ones ticked for it. (Service rules are never created on this platform; their lists stay
// empty and are not shown.)
struct ExceptionsState {
    // Q_GADGET ends in a private section, hence the `public:` after the properties. The service
    // lists have no property, so QML cannot read them.
    Q_GADGET
    QML_VALUE_TYPE(exceptionsState)
    Q_PROPERTY(ModelEnums::ExceptionOutboundType selectedOutbound MEMBER selectedOutbound)
    Q_PROPERTY(QList<DomainExceptionModel> directDomainList MEMBER directDomainList)
    Q_PROPERTY(QList<DomainExceptionModel> proxyDomainList MEMBER proxyDomainList)
    Q_PROPERTY(QList<AppExceptionModel> defaultAppList MEMBER defaultAppList)
    Q_PROPERTY(QList<AppExceptionModel> directAppList MEMBER directAppList)
    Q_PROPERTY(QList<AppExceptionModel> proxyAppList MEMBER proxyAppList)
    Q_PROPERTY(QList<AppExceptionModel> addedApps MEMBER addedApps)
    Q_PROPERTY(bool isDomainSectionSelected MEMBER isDomainSectionSelected)
    Q_PROPERTY(bool isLoadingDefaultLists MEMBER isLoadingDefaultLists)
    Q_PROPERTY(bool isError MEMBER isError)

public:
    ExceptionOutboundType selectedOutbound = ExceptionOutboundType::direct;
    QList<DomainExceptionModel> directDomainList;
    QList<DomainExceptionModel> proxyDomainList;
    QList<ServiceExceptionModel> directServiceList;
    QList<ServiceExceptionModel> proxyServiceList;
    QList<ServiceExceptionModel> addedServices;
    QList<AppExceptionModel> defaultAppList;
    QList<AppExceptionModel> directAppList;
    QList<AppExceptionModel> proxyAppList;
    // Ticked but not yet saved; emptied once they have been added, kept if adding fails.
    QList<AppExceptionModel> addedApps;
    bool isDomainSectionSelected = true;
    bool isLoadingDefaultLists = false;
    bool isError = false;

    ExceptionsState copyWith(const ExceptionsStateChanges& changes) const;

    // Compares field by field and the lists element by element, so a mere change of order makes
    // two states differ.
    bool operator==(const ExceptionsState&) const = default;
};

// Lets QVariant carry the state; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ExceptionsState)

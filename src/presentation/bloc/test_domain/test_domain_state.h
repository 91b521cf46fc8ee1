#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

// The developer's choice of API domain: the one selected in the popup and the choices.
struct TestDomainState {
    Q_GADGET
    QML_VALUE_TYPE(testDomainState)
    Q_PROPERTY(QVariant currentDomain READ currentDomainValue)
    Q_PROPERTY(QStringList domains MEMBER domains)

public:
    std::optional<QString> currentDomain;
    QStringList domains;

    // The current domain is always replaced (also by none); the choices only when given.
    TestDomainState copyWith(std::optional<QString> currentDomain,
                             std::optional<QStringList> domains = std::nullopt) const;
    QVariant currentDomainValue() const;  // the text, or null

    bool operator==(const TestDomainState&) const = default;
};

Q_DECLARE_METATYPE(TestDomainState)

#pragma once

#include <QObject>
#include <optional>
#include <QVariant>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

// The one factor every box size, inset and run spacing of the views passes through, so the
// density of the whole interface could change in one place. It is fixed: nothing sets it.
//     SizedBoxApp { boxHeight: 24 }            // 24 * ScaleFactor.value
//     ScaleFactor.scaled(12)                   // a length of your own
class ScaleFactor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double value READ value CONSTANT)

public:
    static constexpr double kValue = 1.0;

    using QObject::QObject;

    double value() const { return kValue; }
    // `length` times the factor, always a real; an absent length (undefined, null, not a
    // number) stays absent.
    Q_INVOKABLE QVariant scaled(const QVariant& length) const;
    static std::optional<double> scale(const QVariant& length);
};

// Insets: {left, top, right, bottom}, each a scaled real; a side not given is 0.
//     padding: PaddingApp.only({left: 24})
//     padding: PaddingApp.symmetric({horizontal: 20, vertical: 8})
class PaddingApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QVariantMap only(const QVariantMap& sides = {}) const;
    Q_INVOKABLE QVariantMap symmetric(const QVariantMap& axes = {}) const;
    // Any of the above, or null/undefined (zero insets), as four reals; a side that is missing
    // or not a number counts as 0. Views read a `padding` parameter through this.
    Q_INVOKABLE QVariantMap resolve(const QVariant& insets) const;
};

// Corner radii: {topLeft, topRight, bottomLeft, bottomRight}. Radii are never scaled.
//     BorderRadiusApp.circular(12)
//     BorderRadiusApp.vertical(24, {top: 8})   // bottom corners 24, top corners 8 (default 0)
class BorderRadiusApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QVariantMap circular(double radius) const;
    Q_INVOKABLE QVariantMap vertical(double bottom, const QVariantMap& named = {}) const;
};

// How a RowApp / ColumnApp places its children along and across its direction.
namespace MainAxisAlignment {
Q_NAMESPACE
QML_ELEMENT
enum Value { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
Q_ENUM_NS(Value)
}  // namespace MainAxisAlignment

namespace CrossAxisAlignment {
Q_NAMESPACE
QML_ELEMENT
enum Value { Start, End, Center, Stretch };
Q_ENUM_NS(Value)
}  // namespace CrossAxisAlignment

namespace MainAxisSize {
Q_NAMESPACE
QML_ELEMENT
enum Value { Min, Max };
Q_ENUM_NS(Value)
}  // namespace MainAxisSize

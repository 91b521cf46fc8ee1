#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

#include "core/config/theme/theme_app.h"

// The looks of ButtonMain; views write `ButtonStyleType.Accent`.
namespace ButtonStyleType {
Q_NAMESPACE
QML_ELEMENT

enum Type { Accent, Color, CustomColor, Outlined, Transparent };
Q_ENUM_NS(Type)
}  // namespace ButtonStyleType

// The colours of one button look in one theme.
struct ButtonColors {
    Q_GADGET
    QML_VALUE_TYPE(buttonColors)
    Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor)
    Q_PROPERTY(QColor backgroundColorFocus MEMBER backgroundColorFocus)
    Q_PROPERTY(bool hasBorder MEMBER hasBorder)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(QColor labelColor MEMBER labelColor)
    Q_PROPERTY(QColor labelColorFocus MEMBER labelColorFocus)

public:
    QColor backgroundColor;
    QColor backgroundColorFocus;
    bool hasBorder = false;
    QColor borderColor = Qt::transparent;
    QColor labelColor;
    QColor labelColorFocus;

    bool operator==(const ButtonColors&) const = default;
};

Q_DECLARE_METATYPE(ButtonColors)

// The colour table of the button looks, for views and tests:
//     ButtonStyles.colors(ButtonStyleType.Outlined, AppTheme.theme, undefined, undefined,
//     undefined)
class ButtonStyles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The custom colours count only for CustomColor; an invalid or null value is "not given".
    // An unknown look draws as Transparent.
    static ButtonColors colorsFor(int styleType, const ThemeData& theme,
                                  const QVariant& customBackgroundColor = {},
                                  const QVariant& customTextColor = {},
                                  const QVariant& customBorderColor = {});

    Q_INVOKABLE ButtonColors colors(int styleType, const ThemeData& theme,
                                    const QVariant& customBackgroundColor = {},
                                    const QVariant& customTextColor = {},
                                    const QVariant& customBorderColor = {}) const {
        return colorsFor(styleType, theme, customBackgroundColor, customTextColor,
                         customBorderColor);
    }
};

#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include "core/config/theme/theme_app.h"
#include "core/utils/qml/qml_singleton.h"

class ThemeCubit;

// The named text styles; views write `TextNumberStyle.H1`.
namespace TextNumberStyle {
Q_NAMESPACE
QML_ELEMENT

enum Style {
    Logo,
    HPlus,
    H1tv,
    H1,
    H2,
    H3,
    H4,
    Title,
    Subtitle,
    Body,
    BodyBold,
    Discount,
    Button,
    ButtonS,
    Error
};
Q_ENUM_NS(Style)

inline constexpr int count = Error + 1;
}  // namespace TextNumberStyle

// Everything a text needs to draw itself in one style.
struct TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(bool underline MEMBER underline)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight)

public:
    QFont font;
    QColor color;
    bool underline = false;  // the underline takes the text's colour
    qreal lineHeight = 1.0;
};

Q_DECLARE_METATYPE(TextStyle)

// A snapshot of the current theme and text scale. Views call `get` on the singleton's `styles`
// property, so a binding re-evaluates whenever either of them changes.
struct TextStyleTable {
    Q_GADGET
    QML_VALUE_TYPE(textStyleTable)

public:
    ThemeInfo theme;
    double scale = 1.0;

    Q_INVOKABLE TextStyle get(int style, bool isPrimary = true, bool isSecondary = true,
                              bool isUnderline = false) const;
    bool operator==(const TextStyleTable&) const = default;
};

Q_DECLARE_METATYPE(TextStyleTable)

class TextStyleApp : public QObject, public LocatorSingleton<TextStyleApp> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(TextStyleTable styles READ styles NOTIFY stylesChanged)
    Q_PROPERTY(
        double textScaleFactor READ textScaleFactor WRITE setTextScaleFactor NOTIFY stylesChanged)

public:
    struct Spec {
        QString family;
        int weight;
        int size;  // logical pixels before the text scale
    };
    static Spec spec(TextNumberStyle::Style style);

    // Colour: the secondary grey in the dark theme when `isSecondary`, otherwise the theme's
    // primary colour when `isPrimary`, else its hint colour. Font, weight and size from the
    // style, the size times `scale`.
    static TextStyle getTextStyle(const ThemeInfo& theme, TextNumberStyle::Style style,
                                  bool isPrimary = true, bool isSecondary = true,
                                  bool isUnderline = false, double scale = 1.0);

    // The font that draws `text` in `font`'s style: a slab font gives way to the sans face of
    // the same weight and size when the text has Cyrillic letters, so a Russian heading is set
    // in one face, its spaces, digits and punctuation too.
    static QFont fontForText(const QFont& font, const QString& text);

    TextStyleApp(ThemeCubit& theme, QObject* parent = nullptr);

    Q_INVOKABLE QFont fontFor(const QFont& font, const QString& text) const {
        return fontForText(font, text);
    }

    TextStyleTable styles() const;
    double textScaleFactor() const { return m_scale; }
    void setTextScaleFactor(double scale);

Q_SIGNALS:
    void stylesChanged();

private:
    ThemeCubit& m_theme;
    double m_scale;
};

/*
 * Maps a button look and a theme to the six values a button is drawn with. colorsFor fills a fresh
 * ButtonColors in one switch, and colorOf decides for the CustomColor look whether a colour passed
 * from a view counts as given.
 */
#include "presentation/common_widgets/button/button_style_type.h"

namespace {

// QML's undefined arrives as an invalid variant and null as a null one; both mean "not given", as
// does a value that does not convert to a valid colour. Transparent is a valid colour and is kept.
std::optional<QColor> colorOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    const QColor color = value.value<QColor>();
    if (!color.isValid()) return std::nullopt;
    return color;
}

}  // namespace

ButtonColors ButtonStyles::colorsFor(int styleType, const ThemeData& theme,
                                     const QVariant& customBackgroundColor,
                                     const QVariant& customTextColor,
                                     const QVariant& customBorderColor) {
    ButtonColors c;
    switch (styleType) {
        case ButtonStyleType::Accent:
            c.backgroundColor = ThemeVariables::accentRed;
            // On focus the fill disappears and the label takes the red of the border, which stays.
            c.backgroundColorFocus = Qt::transparent;
            c.hasBorder = true;
            c.borderColor = ThemeVariables::accentRed;
            c.labelColor = ThemeVariables::nearWhite;
            c.labelColorFocus = ThemeVariables::accentRed;
            return c;
        case ButtonStyleType::Color:
            c.backgroundColor = theme.hintColor;
            c.backgroundColorFocus = theme.focusColor;
            c.hasBorder = true;
            c.borderColor = theme.hintColor;
            c.labelColor = theme.primaryColor;
            c.labelColorFocus = theme.hintColor;
            return c;
        case ButtonStyleType::CustomColor: {
            c.backgroundColor = colorOf(customBackgroundColor).value_or(theme.primaryColor);
            // Focus changes nothing in this look: both focus colours copy the resolved normal
            // ones, so they must be set after them.
            c.backgroundColorFocus = c.backgroundColor;
            const auto border = colorOf(customBorderColor);
            // The border exists only when its colour was given.
            c.hasBorder = border.has_value();
            c.borderColor = border.value_or(QColor(Qt::transparent));
            // Without a text colour the label falls back to the text style's primary colour.
            c.labelColor = colorOf(customTextColor).value_or(theme.primaryColor);
            c.labelColorFocus = c.labelColor;
            return c;
        }
        case ButtonStyleType::Outlined:
            c.backgroundColor = Qt::transparent;
            c.backgroundColorFocus = theme.focusColor;
            c.hasBorder = true;
            c.borderColor = theme.hintColor;
            c.labelColor = theme.hintColor;
            c.labelColorFocus = theme.hintColor;
            return c;
        // Covers Transparent and numbers outside the enum. The border fields keep their defaults,
        // which is the one difference from Outlined.
        default:
            c.backgroundColor = Qt::transparent;
            c.backgroundColorFocus = theme.focusColor;
            c.labelColor = theme.hintColor;
            c.labelColorFocus = theme.hintColor;
            return c;
    }
}

#include "moc_button_style_type.cpp"

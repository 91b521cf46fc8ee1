/*
 * Exposes the theme cubit's state to views: each read resolves the theme anew from that state, and
 * themeChanged tells bindings when to read again.
 */
#include "presentation/theme/app_theme.h"

#include "presentation/bloc/theme/theme_cubit.h"

AppTheme::AppTheme(ThemeCubit& theme, QObject* parent) : QObject(parent), m_theme(theme) {
    connect(&m_theme, &ThemeCubit::stateChanged, this, &AppTheme::themeChanged);
}

ThemeInfo AppTheme::current() const {
    return ThemeApp::resolve(m_theme.state());
}

QVariantList AppTheme::boxShadow() const {
    QVariantList shadows;
    for (const BoxShadow& shadow : ThemeVariables::boxShadow())
        shadows.append(QVariant::fromValue(shadow));
    return shadows;
}

QString AppTheme::tintedIconSource(const QString& path, const QColor& color) {
    // Alpha is written only when needed, and goes first: opaque red is "#ff0000", at alpha 128
    // "#80ff0000".
    const QString name = color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    return QStringLiteral("image://tinted/") + path + QStringLiteral("?color=") + name;
}

#include "moc_app_theme.cpp"

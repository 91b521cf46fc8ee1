#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

#include "core/config/theme/theme_app.h"
#include "core/utils/qml/qml_singleton.h"

class ThemeCubit;

// The current theme as views bind to it: `AppTheme.theme.primaryColor`, `AppTheme.isDark`,
// and the colours and shadow that are the same in both themes.
class AppTheme : public QObject, public LocatorSingleton<AppTheme> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeInfo current READ current NOTIFY themeChanged)
    Q_PROPERTY(ThemeData theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(QString name READ name NOTIFY themeChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY themeChanged)
    Q_PROPERTY(QColor accentRed READ accentRed CONSTANT)
    Q_PROPERTY(QColor secondaryGrey READ secondaryGrey CONSTANT)
    Q_PROPERTY(QColor nearWhite READ nearWhite CONSTANT)
    Q_PROPERTY(QVariantList boxShadow READ boxShadow CONSTANT)

public:
    AppTheme(ThemeCubit& theme, QObject* parent = nullptr);

    ThemeInfo current() const;
    ThemeData theme() const { return current().theme; }
    QString name() const { return current().name; }
    bool isDark() const { return name() == QStringLiteral("dark"); }
    QColor accentRed() const { return ThemeVariables::accentRed; }
    QColor secondaryGrey() const { return ThemeVariables::secondaryGrey; }
    QColor nearWhite() const { return ThemeVariables::nearWhite; }
    QVariantList boxShadow() const;
    // The address of a bundled icon drawn in `color` by the "tinted" image provider. Built here:
    // a colour turned into text inside a view's binding went through the engine's value-type
    // conversion, which crashed now and then while views were being created.
    Q_INVOKABLE static QString tintedIconSource(const QString& path, const QColor& color);

Q_SIGNALS:
    void themeChanged();

private:
    ThemeCubit& m_theme;
};

/*
 * Builds the two palettes from a few base colours each and looks themes up by index. Each palette
 * is created on first use and then shared by reference, while items() copies it into a fresh list.
 */
#include "core/config/theme/theme_app.h"

namespace {

// Colours are 0xAARRGGBB. Backgrounds and the scrollbar track follow the primary colour, disabled
// items and the scrollbar thumb the hint colour.
ThemeData makeTheme(QRgb primary, QRgb hint, QRgb placeholder, QRgb focus, QRgb card,
                    QRgb unselected) {
    ThemeData data;
    data.primaryColor = QColor::fromRgba(primary);
    data.hintColor = QColor::fromRgba(hint);
    data.placeholderColor = QColor::fromRgba(placeholder);
    data.focusColor = QColor::fromRgba(focus);
    data.scaffoldBackgroundColor = data.primaryColor;
    data.appBarBackgroundColor = data.primaryColor;
    data.cardColor = QColor::fromRgba(card);
    data.disabledColor = data.hintColor;
    data.unselectedWidgetColor = QColor::fromRgba(unselected);
    data.primaryColorLight = ThemeVariables::accentRed;
    data.scrollbarThumbColor = data.hintColor;
    data.scrollbarTrackColor = data.primaryColor;
    return data;
}

}  // namespace

size_t qHash(const ThemeInfo& info, size_t seed) {
    return qHashMulti(seed, info.index, info.name);
}

QList<ThemeInfo> ThemeApp::items() {
    return {ThemeInfo{0, QStringLiteral("dark"), brightGray()},
            ThemeInfo{1, QStringLiteral("light"), redMaximum()}};
}

ThemeInfo ThemeApp::resolve(const ThemeInfo& chosen) {
    const QList<ThemeInfo> themes = items();
    // Equality looks only at the index, so a stale name or palette in the argument is replaced by
    // the listed one; index 7 falls through to dark.
    for (const ThemeInfo& known : themes)
        if (known == chosen) return known;
    return themes.first();
}

const ThemeData& ThemeApp::brightGray() {
    static const ThemeData data =
        makeTheme(0xFF1E2025, 0xFFFDFDFD, 0xFFC3C2BD, 0xFF2E3139, 0xFF1E2025, 0xFFFDFDFD);
    return data;
}

const ThemeData& ThemeApp::redMaximum() {
    static const ThemeData data =
        makeTheme(0xFFFDFDFD, 0xFF1E2025, 0xFF75767A, 0xFFC3C2BD, 0xFFFF0633, 0xFF2E3139);
    return data;
}

QList<BoxShadow> ThemeVariables::boxShadow() {
    // Black at alpha 100 of 255, moved 4 down, with blur 3 and spread 1.
    return {BoxShadow{QColor(0, 0, 0, 100), 0, 4, 3, 1}};
}

#include "moc_theme_app.cpp"

#include "core/config/theme/theme_app.h"

QList<ThemeInfo> ThemeApp::items() {
    return {ThemeInfo{0, QStringLiteral("dark")}, ThemeInfo{1, QStringLiteral("light")}};
}

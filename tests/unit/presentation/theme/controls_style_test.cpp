#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "app_sources.h"

// The controls are drawn by the theme, and every file imports them in the one style that allows
// that. A bare "import QtQuick.Controls" takes the platform's own style instead: Fusion here, the
// native Windows style there, which is not made to be customized (it may draw a control's content
// into its background, with padding and insets of its own), and a second style's plug-in and
// files are loaded into the process.
TEST(ControlsStyleTest, EveryControlsImportNamesTheBasicStyle) {
    static const QRegularExpression controlsImport(
        QStringLiteral(R"(^\s*import\s+QtQuick\.Controls(\.[A-Za-z0-9.]+)?(\s+[0-9.]+)?\s*$)"),
        QRegularExpression::MultilineOption);
    static const QStringList allowed = {QStringLiteral(".Basic"), QStringLiteral(".Basic.impl"),
                                        QStringLiteral(".impl")};
    const auto files = testsupport::appSources({QStringLiteral("*.qml")});
    // The scan must see the sources: the app has hundreds of views.
    ASSERT_GE(files.size(), 100);
    int imports = 0;
    for (const auto& [path, text] : files) {
        for (auto match = controlsImport.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            ++imports;
            EXPECT_TRUE(allowed.contains(found.captured(1)))
                << path.toStdString() << ": " << found.captured(0).trimmed().toStdString();
        }
    }
    EXPECT_GT(imports, 0);
}

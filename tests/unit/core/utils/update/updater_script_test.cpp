/*
 * Compares the batch script made by updater_script::build with expected text, byte for byte. One
 * test pins the whole script for an ordinary folder. The next derives its expectations from that
 * same text by replacing the two lines that carry paths, so a change elsewhere in the script has
 * to be made only in kPlainScript. The last feeds unusable paths and expects AppException instead
 * of a script.
 */
#include "core/utils/update/updater_script.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "core/utils/errors.h"

namespace {

// The whole script for an ordinary installation folder.
const char* const kPlainScript = R"BAT(@echo off
chcp 65001 >nul
powershell -WindowStyle Hidden -ExecutionPolicy Bypass -Command "Start-Process -FilePath 'C:\VoveZAZ\vovezaz_update_installer.exe' -ArgumentList '/VERYSILENT','/DIR=\"C:\VoveZAZ\"' -Wait -PassThru -Verb RunAs | ForEach-Object { exit $_.ExitCode }"
set EXIT_CODE=%ERRORLEVEL%
if %EXIT_CODE% NEQ 0 (
    powershell -Command "Add-Type -AssemblyName PresentationFramework; [System.Windows.MessageBox]::Show('Failed to install VoveZAZ update. Error code: %EXIT_CODE%', 'Update failed', 'OK', 'Error')"
    exit
)
start "" "C:\VoveZAZ\RuvaDid.exe"
exit
)BAT";

// Derives all three paths from one folder. A drive root already ends in a backslash and gets no
// second one: "D:\" gives "D:\RuvaDid.exe", while "C:\A&B" gives "C:\A&B\RuvaDid.exe".
QByteArray scriptFor(const QString& folder) {
    const QString separator = folder.endsWith(u'\\') ? QString() : QStringLiteral("\\");
    return updater_script::build(
        folder + separator + QStringLiteral("vovezaz_update_installer.exe"), folder,
        folder + separator + QStringLiteral("RuvaDid.exe"));
}

TEST(UpdaterScriptTest, PlainFolderGivesTheScriptByteForByte) {
    EXPECT_EQ(scriptFor(QStringLiteral("C:\\VoveZAZ")), QByteArray(kPlainScript));
}

// In the installer line the installer path stands inside cmd's quotes and the folder outside
// them (between the two \"), both inside PowerShell's single quotes; the last start line has
// the executable inside cmd's quotes. Every other line stays as in the plain script.
TEST(UpdaterScriptTest, SpecialCharactersInTheFolderCannotEndAQuoteOrStartACommand) {
    struct Case {
        QString folder;
        QString installerArgument;  // between -FilePath ' and '
        QString folderArgument;     // between /DIR=\" and \"
        QString executable;         // inside start "" "..."
    };
    // The same character is written differently by place. An ampersand stays bare inside cmd's
    // quotes but becomes ^& outside them. An apostrophe, straight or curly, is doubled where
    // PowerShell's single quotes surround it and left alone in the start line. A percent sign is
    // doubled everywhere, because cmd expands variables inside quotes too. The folder "D:\"
    // becomes "D:\\", since a lone trailing backslash would pair with the backslash of the closing
    // \" and change what that quote means.
    const QList<Case> cases{
        {"C:\\Program Files\\Vove ZAZ", "C:\\Program Files\\Vove ZAZ\\vovezaz_update_installer.exe",
         "C:\\Program Files\\Vove ZAZ", "C:\\Program Files\\Vove ZAZ\\RuvaDid.exe"},
        {"C:\\A&B", "C:\\A&B\\vovezaz_update_installer.exe", "C:\\A^&B", "C:\\A&B\\RuvaDid.exe"},
        {"C:\\O'Brien", "C:\\O''Brien\\vovezaz_update_installer.exe", "C:\\O''Brien",
         "C:\\O'Brien\\RuvaDid.exe"},
        {QString::fromUtf8("C:\\Bob\u2019s"),
         QString::fromUtf8("C:\\Bob\u2019\u2019s\\vovezaz_update_installer.exe"),
         QString::fromUtf8("C:\\Bob\u2019\u2019s"),
         QString::fromUtf8("C:\\Bob\u2019s\\RuvaDid.exe")},
        {"C:\\100%TEMP%", "C:\\100%%TEMP%%\\vovezaz_update_installer.exe", "C:\\100%%TEMP%%",
         "C:\\100%%TEMP%%\\RuvaDid.exe"},
        {"C:\\a^b", "C:\\a^b\\vovezaz_update_installer.exe", "C:\\a^^b", "C:\\a^b\\RuvaDid.exe"},
        {"C:\\Program Files (x86)\\V|<>",
         "C:\\Program Files (x86)\\V|<>\\vovezaz_update_installer.exe",
         "C:\\Program Files ^(x86^)\\V^|^<^>", "C:\\Program Files (x86)\\V|<>\\RuvaDid.exe"},
        {"D:\\", "D:\\vovezaz_update_installer.exe", "D:\\\\", "D:\\RuvaDid.exe"},
        {"C:\\x & 'y' %z% ^w", "C:\\x & ''y'' %%z%% ^w\\vovezaz_update_installer.exe",
         "C:\\x ^& ''y'' %%z%% ^^w", "C:\\x & 'y' %%z%% ^w\\RuvaDid.exe"},
    };
    // Index 2 is the installer line and index 8 the start line. The text ends in a line feed, so
    // the split leaves an empty last element and the join restores that final line feed.
    const QStringList plain = QString::fromUtf8(kPlainScript).split(u'\n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        QStringList expected = plain;
        expected[2] = QStringLiteral(
                          "powershell -WindowStyle Hidden -ExecutionPolicy Bypass -Command "
                          "\"Start-Process -FilePath '") +
                      c.installerArgument +
                      QStringLiteral("' -ArgumentList '/VERYSILENT','/DIR=\\\"") +
                      c.folderArgument +
                      QStringLiteral(
                          "\\\"' -Wait -PassThru -Verb RunAs | ForEach-Object { exit "
                          "$_.ExitCode }\"");
        expected[8] = QStringLiteral("start \"\" \"") + c.executable + QStringLiteral("\"");
        EXPECT_EQ(QString::fromUtf8(scriptFor(c.folder)), expected.join(u'\n'));
    }
}

TEST(UpdaterScriptTest, PathsThatCannotBeWindowsPathsAreRefused) {
    for (const QString& folder : {QStringLiteral("C:\\a\"b"), QStringLiteral("C:\\a\nb"),
                                  QStringLiteral("C:\\a\rdel x"), QString()}) {
        SCOPED_TRACE(folder.toStdString());
        // The bad value stands first as the folder, then as the installer path, with sound paths
        // in the other places, so the exception can come only from the value under test.
        EXPECT_THROW(updater_script::build(QStringLiteral("C:\\ok\\setup.exe"), folder,
                                           QStringLiteral("C:\\ok\\RuvaDid.exe")),
                     AppException);
        EXPECT_THROW(updater_script::build(folder, QStringLiteral("C:\\ok"),
                                           QStringLiteral("C:\\ok\\RuvaDid.exe")),
                     AppException);
    }
}

}  // namespace

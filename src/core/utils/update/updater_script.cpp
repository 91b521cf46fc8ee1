#include "core/utils/update/updater_script.h"

#include "core/utils/errors.h"

namespace updater_script {

namespace {

void checkPath(const QString& what, const QString& path) {
    bool valid = !path.isEmpty();
    for (const QChar c : path)
        if (c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7f) valid = false;
    if (!valid)
        throw AppException(
            QStringLiteral("The %1 is not a usable Windows path: %2").arg(what, path));
}

// Inside a single-quoted PowerShell string every kind of single quote ends the string unless
// doubled (PowerShell takes the typographic ones for quotes too).
QString forPowerShellSingleQuotes(const QString& text) {
    QString out;
    for (const QChar c : text) {
        out += c;
        if (c == u'\'' || c == u'\u2018' || c == u'\u2019' || c == u'\u201a' || c == u'\u201b')
            out += c;
    }
    return out;
}

// What cmd does to a batch line: "%" starts a variable wherever it stands; outside quotes the
// operators and the caret act too.
QString forBatch(const QString& text, bool insideQuotes) {
    static const QString kOperators = QStringLiteral("^&|<>()");
    QString out;
    for (const QChar c : text) {
        if (c == u'%') {
            out += QStringLiteral("%%");
            continue;
        }
        if (!insideQuotes && kOperators.contains(c)) out += u'^';
        out += c;
    }
    return out;
}

// The folder stands right before an escaped quote (\") of powershell.exe's command line, where
// 2n backslashes and \" read as n backslashes and a quote.
QString doubleTrailingBackslashes(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && text[text.size() - 1 - count] == u'\\') ++count;
    return text + QString(count, u'\\');
}

}  // namespace

QByteArray build(const QString& installerPath, const QString& appFolder,
                 const QString& appExecutablePath) {
    checkPath(QStringLiteral("installer path"), installerPath);
    checkPath(QStringLiteral("app folder"), appFolder);
    checkPath(QStringLiteral("app executable path"), appExecutablePath);

    // In the installer line cmd's quotes end at the first \" and start again at the second, so
    // the installer path stands inside them and the folder outside.
    const QString installer = forBatch(forPowerShellSingleQuotes(installerPath), true);
    const QString folder =
        forBatch(forPowerShellSingleQuotes(doubleTrailingBackslashes(appFolder)), false);
    const QString executable = forBatch(appExecutablePath, true);

    QString text;
    text += QStringLiteral("@echo off\n");
    text += QStringLiteral("chcp 65001 >nul\n");
    text += QStringLiteral(
                "powershell -WindowStyle Hidden -ExecutionPolicy Bypass -Command \"Start-Process "
                "-FilePath '") +
            installer + QStringLiteral("' -ArgumentList '/VERYSILENT','/DIR=\\\"") + folder +
            QStringLiteral(
                "\\\"' -Wait -PassThru -Verb RunAs | ForEach-Object { exit $_.ExitCode }\"\n");
    text += QStringLiteral("set EXIT_CODE=%ERRORLEVEL%\n");
    text += QStringLiteral("if %EXIT_CODE% NEQ 0 (\n");
    text += QStringLiteral(
        "    powershell -Command \"Add-Type -AssemblyName PresentationFramework; "
        "[System.Windows.MessageBox]::Show('Failed to install VoveZAZ update. Error code: "
        "%EXIT_CODE%', 'Update failed', 'OK', 'Error')\"\n");
    text += QStringLiteral("    exit\n");
    text += QStringLiteral(")\n");
    text += QStringLiteral("start \"\" \"") + executable + QStringLiteral("\"\n");
    text += QStringLiteral("exit\n");
    return text.toUtf8();
}

}  // namespace updater_script

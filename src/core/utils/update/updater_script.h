#pragma once

#include <QByteArray>
#include <QString>

// The text of "app_updater.bat", the script that outlives the app: it runs the installer
// silently and elevated into the app's folder, reports a failed installation in a message box
// and otherwise starts the app again.
//
// The three paths are Windows paths that the app does not choose (the user picks the folder at
// installation), so each is escaped for every parser that reads it: cmd reads the whole line
// first ("%" is doubled everywhere; outside its quotes "^", "&", "|", "<", ">", "(" and ")" take
// a caret), powershell.exe splits its command line (backslashes before an escaped quote are
// doubled), and PowerShell reads single-quoted strings (quote characters are doubled).
namespace updater_script {

inline const QString kFileName = QStringLiteral("app_updater.bat");

// UTF-8, every line ended by a line feed. Throws AppException for a path that cannot be a
// Windows path (empty, a double quote, a control character such as a line break).
QByteArray build(const QString& installerPath, const QString& appFolder,
                 const QString& appExecutablePath);

}  // namespace updater_script

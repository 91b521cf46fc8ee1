#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

// Where the tunnel core and its files live.

// The folder of the resolved path of the running executable: the core, its configuration and
// its log sit there.
QCoro::Task<QString> getXRayPath();

// The core's program in `folder` ("xray", with ".exe" on Windows).
QString xrayExecutablePath(const QString& folder);

// The process id in the text of a pid file: plain decimal digits (blanks around them allowed),
// a valid process id. Anything else gives none.
std::optional<qint64> parsePidText(const QByteArray& text);

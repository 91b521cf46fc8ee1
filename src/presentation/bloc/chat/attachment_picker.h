#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

// The system's open-file dialog limited to files with one of `extensions` (without dots); the
// chosen file's path, or none when the user cancels.
QCoro::Task<std::optional<QString>> pickFileWithSystemDialog(QStringList extensions);

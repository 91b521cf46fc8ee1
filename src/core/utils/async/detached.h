#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

// Starts a task without awaiting it. A failure that escapes the task is logged with `context`
// instead of being lost; `onFailure` (optional) runs after the log line.
void runDetached(QCoro::Task<> task, QString context,
                 std::function<void(const QString& error)> onFailure = {});

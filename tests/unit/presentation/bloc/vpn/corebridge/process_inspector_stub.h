#pragma once

#include <QMap>

#include "core/utils/process/process_inspector.h"

// Answers executable paths from a table.
class ProcessInspectorStub : public ProcessInspector {
public:
    QString executablePath(qint64 pid) const override { return paths.value(pid); }
    QMap<qint64, QString> paths;
};

#pragma once

#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>

namespace testsupport {

// The app's source files (under src/) whose names match `patterns` ("*.qml", ...), each with its
// path below src/ and its text. A file that cannot be read fails the test and is left out.
// (VOVE_SOURCE_DIR is defined for every test executable.)
inline QList<std::pair<QString, QString>> appSources(const QStringList& patterns) {
    QList<std::pair<QString, QString>> files;
    const QString sourceRoot = QStringLiteral(VOVE_SOURCE_DIR "/src");
    QDirIterator it(sourceRoot, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        files.append({path.mid(sourceRoot.size() + 1), QString::fromUtf8(file.readAll())});
    }
    return files;
}

}  // namespace testsupport

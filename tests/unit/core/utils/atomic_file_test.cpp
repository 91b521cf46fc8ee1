#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "file_size_limit.h"
#include "log_lines.h"
#include "seam_guard.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class AtomicFileTest : public ::testing::Test {
protected:
    AtomicFileTest() { seams.use<AppLogger>(logger); }

    QString path() const { return dir.filePath(QStringLiteral("data.json")); }
    // Whatever the folder holds besides the target: a failed write must leave nothing behind.
    QStringList strayFiles() const {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("data.json"));
        return names;
    }

    QTemporaryDir dir;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    testsupport::SeamGuard seams;
};

TEST_F(AtomicFileTest, ReplacesTheFileWholeInEitherDurability) {
    for (const Durability durability : {Durability::Synced, Durability::Unsynced}) {
        put(path(), "old contents, longer than the new");
        ASSERT_TRUE(writeFileAtomically(path(), "new", {.durability = durability}));
        EXPECT_EQ(readAll(path()), "new");
        EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(',').toStdString();
    }
    EXPECT_TRUE(logger.history().isEmpty());
}

TEST_F(AtomicFileTest, AFullDiskKeepsTheOldFileAndIsReportedAndLogged) {
    const QByteArray old = "{\"values\": {}}";
    const QByteArray bigger = QByteArray(4096, 'x');
    // Two depths of "full": nothing fits, and part of the new contents fits.
    for (const rlim_t room : {rlim_t(0), rlim_t(1000)}) {
        SCOPED_TRACE(room);
        put(path(), old);
        QString error;
        {
            testsupport::FileSizeLimit full(room);
            EXPECT_FALSE(writeFileAtomically(path(), bigger, {}, &error));
        }
        EXPECT_EQ(readAll(path()), old);
        EXPECT_TRUE(error.startsWith("cannot write " + path() + ": ")) << error.toStdString();
        EXPECT_TRUE(testsupport::logMessages(logger, "warning").contains(error));
        EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(',').toStdString();

        {
            testsupport::FileSizeLimit full(room);
            EXPECT_THROW(writeFileAtomicallyOrThrow(path(), bigger), AppException);
        }
        EXPECT_EQ(readAll(path()), old);
    }
}

TEST_F(AtomicFileTest, AStreamedWriteReplacesOnlyOnCommitAndACancelOrFailureKeepsTheOld) {
    put(path(), "old");
    {
        AtomicFileWriter writer(path());
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("first "));
        ASSERT_TRUE(writer.write("second"));
        EXPECT_EQ(readAll(path()), "old");
        writer.cancel();
    }
    EXPECT_EQ(readAll(path()), "old");
    {
        AtomicFileWriter writer(path());
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("dropped"));
    }  // destroyed without commit
    EXPECT_EQ(readAll(path()), "old");
    {
        AtomicFileWriter writer(path());
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("first "));
        {
            testsupport::FileSizeLimit full(8);
            EXPECT_FALSE(writer.write("second"));
        }
        // A failed writer stays failed: nothing more lands, commit reports it.
        EXPECT_FALSE(writer.write("third"));
        EXPECT_FALSE(writer.commit());
        EXPECT_TRUE(writer.failed());
    }
    EXPECT_EQ(readAll(path()), "old");
    {
        AtomicFileWriter writer(path());
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("first "));
        ASSERT_TRUE(writer.write("second"));
        ASSERT_TRUE(writer.commit());
    }
    EXPECT_EQ(readAll(path()), "first second");
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(',').toStdString();
}

TEST_F(AtomicFileTest, PermissionsAreTheAskedOnesOrTheOldFilesWhateverTheUmask) {
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    constexpr auto shared = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto permissionsOf = [&](const QString& file) {
        return QFileInfo(file).permissions() &
               (shared | QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ExeOwner);
    };
    ASSERT_TRUE(writeFileAtomically(path(), "secret", {.permissions = ownerOnly}));
    EXPECT_EQ(permissionsOf(path()), ownerOnly);
    // An update keeps what the file had.
    ASSERT_TRUE(writeFileAtomically(path(), "secret 2"));
    EXPECT_EQ(permissionsOf(path()), ownerOnly);
    ASSERT_TRUE(QFile::setPermissions(path(), shared));
    ASSERT_TRUE(writeFileAtomically(path(), "shared"));
    EXPECT_EQ(permissionsOf(path()), shared);
}

TEST_F(AtomicFileTest, AMissingFolderIsReportedWithoutAFile) {
    const QString inside = dir.filePath(QStringLiteral("missing/data.json"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(inside, "x", {}, &error));
    EXPECT_TRUE(error.startsWith("cannot write " + inside)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(inside));
}

}  // namespace

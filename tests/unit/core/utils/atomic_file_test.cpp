#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

#include <qcoro/qcorotask.h>

#include "await_task.h"
#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/logger_service.h"
#include "core/utils/services/platform_service.h"
#include "data/datasource/local/prefs/json_file_preference_store.h"
#include "data/datasource/local/secure/file_secure_store.h"
#include "data/datasource/local/secure/secure_store.h"
#include "file_size_limit.h"
#include "log_lines.h"
#include "manual_clock.h"
#include "no_free_descriptors.h"
#include "pump_until.h"
#include "seam_guard.h"
#include "temp_app_dir.h"

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// This process's open descriptors on anything under `folder`, as "fd -> path".
QStringList descriptorsUnder(const QString& folder) {
    QStringList found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(folder)) found << fd + QStringLiteral(" -> ") + target;
    }
    return found;
}

QCoro::Task<QString> textTask(QString value) {
    co_return value;
}

Logger::Sources plainSources() {
    Logger::Sources s;
    s.userId = [] { return textTask("device"); };
    s.appVersion = [] { return textTask("1.0.0+1"); };
    s.installerStore = [] { return textTask(QString()); };
    s.countryCode = [] { return QString("DE"); };
    s.email = [] { return QString(); };
    return s;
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
        EXPECT_EQ(fileBytes(path()), "new");
        EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(',').toStdString();
    }
    EXPECT_TRUE(logger.history().isEmpty());
}

// The replaced file is held open across the replace and let go on a thread of its own; whatever
// the old file was, and whether the replace went through or not, nothing stays open, nothing
// waits, and a process out of descriptors right after its first replace goes on.
TEST_F(AtomicFileTest, TheOldFileIsLetGoWhateverItWasAndWhateverTheOutcome) {
    const QString linked = dir.filePath(QStringLiteral("linked.json"));
    // Counted without opening anything.
    const auto openDescriptors = [] {
        int count = 0;
        for (int fd = 0; fd < 4096; ++fd) count += ::fcntl(fd, F_GETFD) != -1;
        return count;
    };
    put(path(), "first");
    const int before = openDescriptors();
    ASSERT_TRUE(writeFileAtomically(path(), "second"));
    {
        // The first replace's old file is let go while the process has no descriptor to spare.
        testsupport::NoFreeDescriptors none;
        EXPECT_TRUE(testsupport::pumpUntil([&] { return openDescriptors() <= before; }));
    }
    EXPECT_EQ(fileBytes(path()), "second");
    for (const Durability durability : {Durability::Synced, Durability::Unsynced}) {
        SCOPED_TRACE(durability == Durability::Synced ? "synced" : "unsynced");
        // An ordinary file, many times over.
        put(path(), QByteArray(64 * 1024, 'o'));
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(
                writeFileAtomically(path(), QByteArray::number(i), {.durability = durability}));
        EXPECT_EQ(fileBytes(path()), "19");

        // A link: the link is what is replaced, the file it pointed at stays as it was.
        ASSERT_TRUE(QFile::remove(path()));
        put(linked, "linked");
        ASSERT_TRUE(QFile::link(linked, path()));
        ASSERT_TRUE(writeFileAtomically(path(), "new", {.durability = durability}));
        EXPECT_EQ(fileBytes(path()), "new");
        EXPECT_FALSE(QFileInfo(path()).isSymLink());
        EXPECT_EQ(fileBytes(linked), "linked");

        // A pipe (opened without waiting for a writer) and a folder, where the replace fails.
        ASSERT_TRUE(QFile::remove(path()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        EXPECT_TRUE(writeFileAtomically(path(), "after a pipe", {.durability = durability}));
        EXPECT_EQ(fileBytes(path()), "after a pipe");
        ASSERT_TRUE(QFile::remove(path()));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data.json")));
        EXPECT_FALSE(writeFileAtomically(path(), "over a folder", {.durability = durability}));
        EXPECT_TRUE(QFileInfo(path()).isDir());
        ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("data.json")));
        ASSERT_TRUE(QFile::remove(linked));
    }
    // The closes happen on their own thread.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return descriptorsUnder(dir.path()).isEmpty(); }))
        << descriptorsUnder(dir.path()).join(", ").toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(AtomicFileTest, AFullDiskKeepsTheOldFileAndIsReportedAndLogged) {
    const QByteArray old = "{\"values\": {}}";
    const QByteArray bigger = QByteArray(4096, 'x');
    // Two depths of "full": nothing fits, and part of the new contents fits. An unsynced
    // write removes the old file before the rename, so it must fail before that.
    for (const Durability durability : {Durability::Synced, Durability::Unsynced})
        for (const rlim_t room : {rlim_t(0), rlim_t(1000)}) {
            SCOPED_TRACE(testing::Message()
                         << room << (durability == Durability::Synced ? " synced" : " unsynced"));
            put(path(), old);
            QString error;
            {
                testsupport::FileSizeLimit full(room);
                EXPECT_FALSE(
                    writeFileAtomically(path(), bigger, {.durability = durability}, &error));
            }
            EXPECT_EQ(fileBytes(path()), old);
            EXPECT_TRUE(error.startsWith("cannot write " + path() + ": ")) << error.toStdString();
            EXPECT_TRUE(testsupport::logMessages(logger, "warning").contains(error));
            EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(',').toStdString();

            {
                testsupport::FileSizeLimit full(room);
                EXPECT_THROW(writeFileAtomicallyOrThrow(path(), bigger, {.durability = durability}),
                             AppException);
            }
            EXPECT_EQ(fileBytes(path()), old);
        }
}

TEST_F(AtomicFileTest, AStreamedWriteReplacesOnlyOnCommitAndACancelOrFailureKeepsTheOld) {
    put(path(), "old");
    {
        AtomicFileWriter writer(path());
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("first "));
        ASSERT_TRUE(writer.write("second"));
        EXPECT_EQ(fileBytes(path()), "old");
        writer.cancel();
    }
    EXPECT_EQ(fileBytes(path()), "old");
    {
        AtomicFileWriter writer(path());
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("dropped"));
    }  // destroyed without commit
    EXPECT_EQ(fileBytes(path()), "old");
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
    EXPECT_EQ(fileBytes(path()), "old");
    {
        AtomicFileWriter writer(path());
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("first "));
        ASSERT_TRUE(writer.write("second"));
        ASSERT_TRUE(writer.commit());
    }
    EXPECT_EQ(fileBytes(path()), "first second");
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

// Each writer of the program on a full disk: the write is refused and said so, and the file it
// would have replaced is still whole.
TEST(AtomicWritersTest, EveryWriterKeepsItsOldFileOnAFullDiskAndReportsIt) {
    ScopedManualClock time;
    TempAppDir appDir;
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    testsupport::SeamGuard seams;
    seams.use<AppLogger>(logger);
    const QByteArray big(8192, 'n');

    struct Case {
        const char* name;
        QString file;
        // Puts the old file in place, while there is room.
        std::function<void()> prepare;
        // Tries to replace it on the full disk; false when no failure reached the caller.
        std::function<bool()> replace;
    };
    const QString prefs = appDir.file("preferences.json");
    const QString secrets = appDir.file("secrets.json");
    const QString logFile = appDir.file("app_logs.txt");
    const QString copied = appDir.file("exported.txt");
    const QString source = appDir.file("source.txt");
    const auto reportedFailure = [](const std::function<void()>& act) {
        try {
            act();
        } catch (const std::exception&) {
            return true;
        }
        return false;
    };
    const std::vector<Case> cases{
        {"preference store", prefs,
         [&] { ASSERT_TRUE(JsonFilePreferenceStore(prefs).setString("language", "ru")); },
         [&] {
             return !JsonFilePreferenceStore(prefs).setString("note", QString::fromLatin1(big));
         }},
        {"file secure store", secrets,
         [&] { testsupport::awaitTask(FileSecureStore(secrets).write("token", "t0")); },
         [&] {
             return reportedFailure([&] {
                 testsupport::awaitTask(
                     FileSecureStore(secrets).write("chat", QString::fromLatin1(big)));
             });
         }},
        {"log file", logFile, [&] { put(logFile, "an earlier export"); },
         [&] {
             for (int i = 0; i < 50; ++i) logger.debug(QString::fromLatin1(big.left(200)));
             Logger service(logger, plainSources());
             return !testsupport::awaitTask(service.getLogFile()).has_value();
         }},
        {"copy to a chosen file", copied,
         [&] {
             put(copied, "the user's earlier file");
             put(source, big);
         },
         [&] {
             return reportedFailure([&] { PlatformService::copyFileReplacing(source, copied); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const QByteArray before = fileBytes(c.file);
        ASSERT_NE(before, "<missing>");
        logger.clearHistory();
        bool reported = false;
        {
            testsupport::FileSizeLimit full(before.size() + 16);
            reported = c.replace();
        }
        EXPECT_TRUE(reported);
        EXPECT_EQ(fileBytes(c.file), before);
        EXPECT_TRUE(testsupport::logged(logger, "cannot write " + c.file))
            << testsupport::logMessages(logger).join('\n').toStdString();
    }
}

}  // namespace

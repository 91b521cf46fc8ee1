#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <optional>

// How far a finished write is pushed before it replaces the old file.
enum class Durability {
    // Forced to the disk first: a power loss right after leaves the old or the new file.
    Synced,
    // Left in the system's cache: for hints that cost nothing to lose (a pid, a file rewritten
    // before each use), never for data the user would miss. Every byte is still checked
    // before the old file goes; the old file is then removed just before the new one takes
    // its name, so a crash at that instant leaves neither.
    Unsynced,
};

struct AtomicWriteOptions {
    Durability durability = Durability::Synced;
    // Set on the new file before its first byte; unset, the new file keeps the old file's
    // permissions (the umask's default when there was none).
    std::optional<QFileDevice::Permissions> permissions;
};

// Replaces a file only with a copy known to be complete. The bytes go to a temporary file
// beside it; each write is checked, then the flush, the sync (when synced) and the size on
// disk, and only then is the temporary file renamed over the old one. A full disk therefore
// leaves the old file as it was, where QSaveFile may rename a short file over it (its commit
// does not see a failed final flush).
//
// On a failure the temporary file is removed, the failure is logged as a warning, the
// operation returns false and errorString() says "cannot write <path>: <reason>"; diskFull()
// tells a full disk (or quota) from other failures. Later calls fail at once. A writer destroyed
// without commit() leaves the old file untouched.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(QString path, AtomicWriteOptions options = {});
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open();
    bool write(QByteArrayView bytes);
    bool commit();
    // Drops what was written; the old file stays. No log line: the caller chose it.
    void cancel();

    QString fileName() const { return m_path; }
    QString errorString() const { return m_error; }
    bool failed() const { return !m_error.isEmpty(); }
    // The failure was the system's "no space left" (or "quota exceeded").
    bool diskFull() const { return m_diskFull; }

    // Tests: every write into a file directly inside `folder` fails as on a full disk, with the
    // system's own error; an empty folder ends it.
    static void setFullFolderForTesting(const QString& folder);

private:
    bool fail(const QString& reason, bool diskFull = false);
    // A system call just failed: its error decides whether the disk is full.
    bool failWithSystemError(const QString& reason);
    void discardTemporary();

    QString m_path;
    AtomicWriteOptions m_options;
    QFile m_temporary;
    qint64 m_written = 0;
    bool m_done = false;
    bool m_diskFull = false;
    QString m_error;
};

// The whole-file form. Returns false on a failure (already logged, old file kept) and puts
// its text into `error` when given.
[[nodiscard]] bool writeFileAtomically(const QString& path, QByteArrayView bytes,
                                       AtomicWriteOptions options = {}, QString* error = nullptr);
// The same, raising AppException with the failure's text (DiskFullException for a full disk).
void writeFileAtomicallyOrThrow(const QString& path, QByteArrayView bytes,
                                AtomicWriteOptions options = {});

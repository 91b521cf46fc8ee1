#include "core/utils/files/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <mutex>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>
#endif

namespace {

// The error of the system call that just failed, before anything else can change it.
int lastSystemError() {
#ifdef Q_OS_WIN
    return int(GetLastError());
#else
    return errno;
#endif
}

bool isDiskFullError(int code) {
#ifdef Q_OS_WIN
    return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL ||
           code == ERROR_DISK_QUOTA_EXCEEDED;
#else
    return code == ENOSPC || code == EDQUOT;
#endif
}

std::mutex& fullFolderMutex() {
    static std::mutex mutex;
    return mutex;
}

QString& fullFolderForTesting() {
    static QString folder;
    return folder;
}

bool isInFullFolder(const QString& path) {
    const std::lock_guard lock(fullFolderMutex());
    const QString& folder = fullFolderForTesting();
    return !folder.isEmpty() && QFileInfo(path).absolutePath() == QDir(folder).absolutePath();
}

#ifndef Q_OS_WIN
// Closes the descriptors handed to it on a thread of its own: a plain thread without an event
// loop, so it needs no descriptor itself and starts even when the process has none to spare.
// It lives as long as the process.
class DescriptorCloser {
public:
    // Throws when no thread can be started.
    static DescriptorCloser& instance() {
        static DescriptorCloser* const closer = new DescriptorCloser;
        return *closer;
    }

    void close(int fd) {
        {
            const std::lock_guard lock(m_mutex);
            m_pending.push_back(fd);
        }
        m_wake.notify_one();
    }

private:
    DescriptorCloser() {
        std::thread([this] { run(); }).detach();
    }

    [[noreturn]] void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_pending.empty(); });
            std::vector<int> closing;
            closing.swap(m_pending);
            lock.unlock();
            for (const int fd : closing) ::close(fd);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<int> m_pending;
};

QString systemErrorText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}
#endif

// Returns an empty string on success; on a failure `code` gets the system's error.
QString syncToDisk(QFile& file, int& code) {
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) {
        code = lastSystemError();
        return QStringLiteral("the sync to disk failed (error %1)").arg(code);
    }
#else
#ifdef Q_OS_LINUX
    // The data and the size; the file's other metadata can wait.
    const int synced = ::fdatasync(file.handle());
#else
    const int synced = ::fsync(file.handle());
#endif
    if (synced != 0) {
        code = lastSystemError();
        return systemErrorText(code);
    }
#endif
    return QString();
}

QString replace(const QString& from, const QString& to, Durability durability, int& code) {
#ifdef Q_OS_WIN
    const QString nativeFrom = QDir::toNativeSeparators(from);
    const QString nativeTo = QDir::toNativeSeparators(to);
    DWORD flags = MOVEFILE_REPLACE_EXISTING;
    if (durability == Durability::Synced) flags |= MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(nativeFrom.utf16()),
                     reinterpret_cast<const wchar_t*>(nativeTo.utf16()), flags)) {
        code = lastSystemError();
        return QStringLiteral("cannot replace the file (error %1)").arg(code);
    }
    return QString();
#else
    const QByteArray target = QFile::encodeName(to);
    // The old file's blocks are freed when its last name and descriptor go, and a file system
    // that discards freed blocks at once (ext4 mounted with "discard") waits for the device
    // then, a few milliseconds inside the unlink or the rename. Held open across both, the old
    // file is freed where its descriptor is closed: on the closer's thread, not the caller's.
    // (Not following a link, nor waiting on a pipe; a file that cannot be opened is freed as
    // before.)
    const int held = ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // ext4 (auto_da_alloc) writes a file renamed over another out to the disk before the
    // rename returns; a new name costs nothing of the kind.
    QString failure;
    if (durability == Durability::Unsynced && ::unlink(target.constData()) != 0 &&
        errno != ENOENT) {
        code = lastSystemError();
        failure = systemErrorText(code);
    } else if (::rename(QFile::encodeName(from).constData(), target.constData()) != 0) {
        code = lastSystemError();
        failure = systemErrorText(code);
    }
    if (held >= 0) {
        try {
            DescriptorCloser::instance().close(held);
        } catch (...) {
            // No thread for it, or no room in its queue: the file is freed here, as before.
            ::close(held);
        }
    }
    return failure;
#endif
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(QString path, AtomicWriteOptions options)
    : m_path(std::move(path)), m_options(options) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (!m_done) discardTemporary();
}

void AtomicFileWriter::setFullFolderForTesting(const QString& folder) {
    const std::lock_guard lock(fullFolderMutex());
    fullFolderForTesting() = folder;
}

bool AtomicFileWriter::fail(const QString& reason, bool diskFull) {
    if (m_error.isEmpty()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, reason);
        m_diskFull = diskFull;
        if (auto* logger = AppLogger::current()) logger->warning(m_error);
    }
    discardTemporary();
    m_done = true;
    return false;
}

bool AtomicFileWriter::failWithSystemError(const QString& reason) {
    return fail(reason, isDiskFullError(lastSystemError()));
}

void AtomicFileWriter::discardTemporary() {
    if (m_temporary.fileName().isEmpty()) return;
    m_temporary.close();
    QFile::remove(m_temporary.fileName());
    m_temporary.setFileName(QString());
}

bool AtomicFileWriter::open() {
    if (failed()) return false;
    std::optional<QFileDevice::Permissions> permissions = m_options.permissions;
    if (!permissions) {
        const QFileInfo old(m_path);
        if (old.exists()) permissions = old.permissions();
    }
    // Unbuffered, so a failing write is seen at the write, not at a later flush.
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
    for (int attempt = 0; attempt < 8; ++attempt) {
        m_temporary.setFileName(
            m_path + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                   QLatin1Char('0')));
        const bool opened =
            permissions ? m_temporary.open(mode, *permissions) : m_temporary.open(mode);
        if (opened) {
            // The umask may have narrowed what was asked; an old file's or an asked mode is
            // the one the new file gets.
            if (permissions && !m_temporary.setPermissions(*permissions))
                return fail(m_temporary.errorString());
            return true;
        }
        const int code = lastSystemError();
        if (QFileInfo::exists(m_temporary.fileName())) continue;
        const QString reason = m_temporary.errorString();
        m_temporary.setFileName(QString());
        return fail(reason, isDiskFullError(code));
    }
    m_temporary.setFileName(QString());
    return fail(QStringLiteral("no free temporary name"));
}

bool AtomicFileWriter::write(QByteArrayView bytes) {
    if (failed()) return false;
    if (!m_temporary.isOpen()) return fail(QStringLiteral("the file is not open"));
    if (isInFullFolder(m_path)) {
#ifdef Q_OS_WIN
        SetLastError(ERROR_DISK_FULL);
        return failWithSystemError(qt_error_string(int(ERROR_DISK_FULL)));
#else
        errno = ENOSPC;
        return failWithSystemError(systemErrorText(ENOSPC));
#endif
    }
    const qint64 written = m_temporary.write(bytes.data(), bytes.size());
    if (written != bytes.size()) {
        const int code = lastSystemError();
        const QString reason = written < 0 || m_temporary.error() != QFileDevice::NoError
                                   ? m_temporary.errorString()
                                   : QStringLiteral("only %1 of %2 bytes were written")
                                         .arg(qMax<qint64>(written, 0))
                                         .arg(bytes.size());
        return fail(reason, isDiskFullError(code));
    }
    m_written += written;
    return true;
}

bool AtomicFileWriter::commit() {
    if (failed()) return false;
    if (!m_temporary.isOpen()) return fail(QStringLiteral("the file is not open"));
    if (!m_temporary.flush()) return fail(m_temporary.errorString());
    int code = 0;
    if (m_options.durability == Durability::Synced) {
        const QString reason = syncToDisk(m_temporary, code);
        if (!reason.isEmpty()) return fail(reason, isDiskFullError(code));
    }
    m_temporary.close();
    if (m_temporary.error() != QFileDevice::NoError) return fail(m_temporary.errorString());
    const qint64 onDisk = QFileInfo(m_temporary.fileName()).size();
    if (onDisk != m_written)
        return fail(QStringLiteral("%1 of %2 bytes reached the disk").arg(onDisk).arg(m_written));
    const QString reason = replace(m_temporary.fileName(), m_path, m_options.durability, code);
    if (!reason.isEmpty()) return fail(reason, isDiskFullError(code));
    m_temporary.setFileName(QString());
    m_done = true;
    return true;
}

void AtomicFileWriter::cancel() {
    discardTemporary();
    m_done = true;
}

bool writeFileAtomically(const QString& path, QByteArrayView bytes, AtomicWriteOptions options,
                         QString* error) {
    AtomicFileWriter writer(path, options);
    const bool written = writer.open() && writer.write(bytes) && writer.commit();
    if (!written && error) *error = writer.errorString();
    return written;
}

void writeFileAtomicallyOrThrow(const QString& path, QByteArrayView bytes,
                                AtomicWriteOptions options) {
    AtomicFileWriter writer(path, options);
    if (writer.open() && writer.write(bytes) && writer.commit()) return;
    if (writer.diskFull()) throw DiskFullException(writer.errorString());
    throw AppException(writer.errorString());
}

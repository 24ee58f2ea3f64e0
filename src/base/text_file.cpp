#include "base/text_file.h"

#include "base/cp1251.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <limits>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvano {

QStringList splitLines(QByteArrayView bytes) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.append(fromCp1251(bytes.sliced(start, i - start)));
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(fromCp1251(bytes.sliced(start)));
    return lines;
}

std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxBytes) {
    // Not blocking on open: a FIFO or a device in the file's place is refused by the type test below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info = {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes) {
        QByteArray buffer(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
        qsizetype got = 0;
        for (;;) {
            if (got == buffer.size()) buffer.resize(got + 4096); // the file grew since fstat
            const ssize_t n = ::read(fd, buffer.data() + got, static_cast<size_t>(buffer.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            got += n;
            if (n == 0) {
                buffer.truncate(got);
                if (got <= maxBytes) bytes = std::move(buffer);
                break;
            }
            if (got > maxBytes) break;
        }
    }
    ::close(fd);
    return bytes;
}

std::optional<QStringList> readTextLines(const QString& path) {
    const auto bytes = readSmallFile(path, kMaxTextFileBytes);
    if (!bytes) return std::nullopt;
    return splitLines(*bytes);
}

QByteArray temporaryNameFor(const QString& path) {
    static std::atomic<unsigned> counter{0};
    return QFile::encodeName(path) + kTemporaryMark + QByteArray::number(static_cast<qulonglong>(::getpid())) + '-' +
           QByteArray::number(++counter);
}

namespace {

// The reason of the last failed step, from errno, when the caller wants it.
void fail(QString* why) {
    if (why && why->isEmpty()) *why = QString::fromStdString(std::generic_category().message(errno));
}
void fail(QString* why, const QString& text) {
    if (why && why->isEmpty()) *why = text;
}

// Writes through the descriptor, unbuffered: every write reaches the file at once, and its failure shows
// as the device's error.
bool writeThrough(int fd, const std::function<bool(QIODevice&)>& write, QString* why) {
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        fail(why, file.errorString());
        return false;
    }
    errno = 0;
    const bool written = write(file);
    if (file.error() != QFileDevice::NoError) {
        fail(why, file.errorString());
        return false;
    }
    if (!written && errno != 0) fail(why); // a short write: the device's reason
    if (!written) fail(why, QStringLiteral("the contents could not be made"));
    return written;
}

void syncFolder(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir); // the new name itself reaches the disk
        ::close(dir);
    }
}

// Puts the finished temporary file in the target's place; on failure the temporary file goes and the
// target stays as it was.
bool renameIntoPlace(const QByteArray& temp, const QByteArray& target, QString* why) {
    if (::rename(temp.constData(), target.constData()) == 0) return true;
    fail(why);
    ::unlink(temp.constData());
    return false;
}

// The permissions of the file it replaces, and the flush to the disk when asked: a full disk may say so
// only there.
bool finish(int fd, const QByteArray& target, Durability durability, QString* why) {
    struct stat old = {};
    if (::stat(target.constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) return fail(why), false;
    if (durability == Durability::Synced && ::fsync(fd) != 0) return fail(why), false;
    return true;
}

enum class Unnamed { Written, Failed, NotThisWay };

// The file is written into an unnamed file of its folder and named only when whole: a new file by its own
// name at once, a replacement under a temporary name that is renamed over the old file the moment it is
// made. So a crash or a kill during the write leaves nothing behind. NotThisWay where the file system has
// no unnamed files (or /proc is missing to name one).
Unnamed writeUnnamed(const QString& path, const QByteArray& target, Durability durability,
                     const std::function<bool(QIODevice&)>& write, QString* why) {
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", F_OK) != 0) return Unnamed::NotThisWay; // no way to name the file
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno != ENOENT && errno != EACCES && errno != ENOSPC && errno != EROFS && errno != EDQUOT)
            return Unnamed::NotThisWay;
        fail(why);
        return Unnamed::Failed;
    }
    Unnamed result = Unnamed::Failed;
    if (writeThrough(fd, write, why) && finish(fd, target, durability, why)) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        const auto link = [&](const QByteArray& name) {
            return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
        };
        struct stat existing = {};
        const bool replacing = ::stat(target.constData(), &existing) == 0;
        // Where the file system will not name an unnamed file (a sandbox, some overlays), the named way.
        const auto refused = [] { return errno == ENOENT || errno == EPERM || errno == EXDEV || errno == EOPNOTSUPP; };
        if (!replacing && link(target)) {
            result = Unnamed::Written;
        } else if (!replacing && errno != EEXIST) {
            result = refused() ? Unnamed::NotThisWay : Unnamed::Failed;
            if (result == Unnamed::Failed) fail(why);
        } else { // replacing, or a file came meanwhile: under a temporary name, then renamed over it
            const QByteArray temp = temporaryNameFor(path);
            if (link(temp)) {
                if (renameIntoPlace(temp, target, why)) result = Unnamed::Written;
            } else if (refused()) {
                result = Unnamed::NotThisWay;
            } else {
                fail(why);
            }
        }
    }
    if (::close(fd) != 0 && result == Unnamed::Written) {
        fail(why);
        result = Unnamed::Failed;
    }
    if (result == Unnamed::Written && durability == Durability::Synced) syncFolder(path);
    return result;
#else
    (void)path, (void)target, (void)durability, (void)write, (void)why;
    return Unnamed::NotThisWay;
#endif
}

// The same through a named temporary file, where the file system has no unnamed ones.
bool writeNamed(const QString& path, const QByteArray& target, Durability durability,
                const std::function<bool(QIODevice&)>& write, QString* why) {
    const QByteArray temp = temporaryNameFor(path);
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail(why), false;
    bool ok = writeThrough(fd, write, why) && finish(fd, target, durability, why);
    if (::close(fd) != 0 && ok) {
        fail(why);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    if (!renameIntoPlace(temp, target, why)) return false;
    if (durability == Durability::Synced) syncFolder(path);
    return true;
}

} // namespace

void syncFolderOf(const QString& path) {
    syncFolder(path);
}

bool replaceFile(const QString& path, Durability durability, const std::function<bool(QIODevice&)>& write,
                 QString* why) {
    if (why) why->clear();
    if (!waitWhileReadOnly(path)) {
        fail(why, QStringLiteral("the file is read-only"));
        return false;
    }
    const QByteArray target = QFile::encodeName(path);
    const Unnamed unnamed = writeUnnamed(path, target, durability, write, why);
    if (unnamed != Unnamed::NotThisWay) return unnamed == Unnamed::Written;
    return writeNamed(path, target, durability, write, why);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, Durability durability, QString* why) {
    return replaceFile(
        path, durability, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); }, why);
}

namespace {

// "<name>.zelvano-tmp<pid>-<n>": the pid, or 0 when the name is not of that form.
long long temporaryPid(std::string_view name) {
    const std::size_t mark = name.rfind(std::string_view(kTemporaryMark));
    if (mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view rest = name.substr(mark + std::string_view(kTemporaryMark).size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    const auto digits = [](std::string_view t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
    long long pid = 0;
    std::from_chars(rest.data(), rest.data() + dash, pid);
    return pid > 0 ? pid : 0;
}

bool processRuns(long long pid) {
    if (pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

int removeStaleTemporaryFiles(const std::string& folder, std::chrono::seconds minimumAge) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const auto now = std::chrono::system_clock::now();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        const long long pid = temporaryPid(name);
        if (pid == 0 || processRuns(pid)) continue; // not ours, or its writer may still rename it into place
        const std::string path = folder + '/' + std::string(name);
        struct stat info = {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const auto modified = std::chrono::system_clock::from_time_t(info.st_mtime);
        if (now - modified < minimumAge) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool writeTextLines(const QString& path, const QStringList& lines, QString* why) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += toCp1251(line);
        bytes += "\r\n";
    }
    return writeFileAtomically(path, bytes, Durability::Synced, why);
}

} // namespace zelvano

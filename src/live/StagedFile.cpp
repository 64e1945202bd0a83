#include "live/StagedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t FallbackUmask = 022;
constexpr mode_t PermissionBits = 0777;
constexpr qint64 CopyChunkBytes = qint64(1) << 20;
// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int MaxLinkHops = 40;
constexpr int NameAttempts = 100;
constexpr int RandomCharacters = 6;
constexpr char BesidePrefix[] = ".vistrel-";

// What open() gives a new file: 0666 less the process's umask, read from the kernel
// rather than by setting the umask, which would race with other threads.
mode_t NewFileMode()
{
    mode_t mask = FallbackUmask;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                break;
            }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

QByteArray DirectoryOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// `prefix` and six random letters and digits: short, whatever the length of the target's name.
QByteArray RandomName(const QByteArray& directory, const QByteArray& prefix)
{
    static constexpr char Characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = directory + '/' + prefix;
    for (int i = 0; i < RandomCharacters; ++i)
        name += Characters[QRandomGenerator::global()->bounded(int(sizeof Characters - 1))];
    return name;
}

// The file a path stands for: its symbolic links followed to their end, a relative one from
// the directory that holds it. Empty for a loop or an unreadable link.
QByteArray FinalPath(QByteArray path)
{
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), link, sizeof link);
        if (length <= 0 || size_t(length) == sizeof link)
            return {};
        const QByteArray next(link, length);
        path = next.startsWith('/') ? next : DirectoryOf(path) + '/' + next;
    }
    return {};
}

// Makes a rename in the directory last through a crash; a directory that cannot be synced
// (some file systems refuse) has the rename all the same.
void SyncDirectory(const QByteArray& directory)
{
    const int descriptor = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

StagedFile::StagedFile(const QString& directory, const QString& prefix) : m_prefix(QFile::encodeName(prefix))
{
    const QByteArray where = QFile::encodeName(directory);
    int descriptor = ::open(where.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    for (int attempt = 0; descriptor < 0 && attempt < NameAttempts; ++attempt) {
        // Not every file system makes unnamed files (FAT, some network ones): a short random
        // name then, the closest thing.
        m_name = RandomName(where, m_prefix);
        descriptor = ::open(m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        m_name.clear();
        return;
    }
    // Tells RemoveAbandoned that someone writes this file; a file system without locks
    // leaves the file unlocked, and it then stays where a kill left it.
    ::flock(descriptor, LOCK_EX | LOCK_NB);
    m_file.open(descriptor, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle);
}

StagedFile::~StagedFile()
{
    m_file.close();
    if (!m_name.isEmpty())
        ::unlink(m_name.constData());
}

StagedFile StagedFile::Beside(const QString& target)
{
    const QByteArray path = FinalPath(QFile::encodeName(QFileInfo(target).absoluteFilePath()));
    return StagedFile(QFile::decodeName(DirectoryOf(path.isEmpty() ? QFile::encodeName(target) : path)),
                      QString::fromLatin1(BesidePrefix));
}

void StagedFile::RemoveAbandoned(const QString& directory)
{
    const QStringList names =
        QDir(directory).entryList({QString::fromLatin1(BesidePrefix) + QString(RandomCharacters, u'?')},
                                  QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(QDir(directory).filePath(name));
        // Never follows a link, never waits on a FIFO.
        const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat info {};
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(descriptor);
    }
}

bool StagedFile::MoveTo(const QString& target)
{
    // A write that failed earlier, disk full say, leaves its error behind.
    if (!IsOpen() || !m_file.flush() || m_file.error() != QFileDevice::NoError)
        return false;
    const QByteArray path = FinalPath(QFile::encodeName(target));
    if (path.isEmpty())
        return false;
    mode_t mode = NewFileMode();
    struct stat existing {};
    if (::stat(path.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode) || ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
            return false;
        mode = existing.st_mode & PermissionBits;
    } else if (errno != ENOENT) {
        return false;
    }
    // A file system without Unix permissions refuses the change and has nothing to keep.
    ::fchmod(m_file.handle(), mode);
    if (::fsync(m_file.handle()) != 0)
        return false;
    if (!LinkOver(path))
        return errno == EXDEV && CopyTo(path);
    SyncDirectory(DirectoryOf(path));
    return true;
}

// Puts the file at `path` in one step: an unnamed file gets a short name for an instant,
// which the rename then takes away.
bool StagedFile::LinkOver(const QByteArray& path)
{
    if (!m_name.isEmpty()) {
        if (::rename(m_name.constData(), path.constData()) != 0)
            return false;
        m_name.clear();
        return true;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_file.handle());
    QByteArray name;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        name = RandomName(DirectoryOf(path), m_prefix);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            break;
        if (errno != EEXIST)
            return false;
        name.clear();
    }
    if (name.isEmpty())
        return false;
    if (::rename(name.constData(), path.constData()) == 0)
        return true;
    const int error = errno;
    ::unlink(name.constData());
    errno = error;
    return false;
}

bool StagedFile::CopyTo(const QByteArray& path)
{
    StagedFile copy(QFile::decodeName(DirectoryOf(path)), QFile::decodeName(m_prefix));
    if (!copy.IsOpen() || !m_file.seek(0))
        return false;
    while (!m_file.atEnd()) {
        const QByteArray chunk = m_file.read(CopyChunkBytes);
        if (chunk.isEmpty() || copy.File().write(chunk) != chunk.size())
            return false;
    }
    return copy.MoveTo(QFile::decodeName(path));
}

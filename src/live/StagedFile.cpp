#include "live/StagedFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr mode_t FallbackUmask = 022;
constexpr qint64 CopyChunkBytes = qint64(1) << 20;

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

} // namespace

StagedFile::StagedFile(const QString& directory, const QString& prefix)
    : m_file(std::make_unique<QTemporaryFile>(QDir(directory).filePath(prefix + QStringLiteral("XXXXXX"))))
{
    m_file->open();
}

StagedFile StagedFile::Beside(const QString& target)
{
    const QFileInfo info(target);
    return StagedFile(info.absolutePath(), QLatin1Char('.') + info.fileName() + QLatin1Char('.'));
}

bool StagedFile::MoveTo(const QString& target)
{
    if (!IsOpen() || !m_file->flush() || ::fchmod(m_file->handle(), NewFileMode()) != 0)
        return false;
    const QByteArray from = QFile::encodeName(m_file->fileName());
    const QByteArray to = QFile::encodeName(target);
    // rename() replaces the target in one step; QFile::rename() refuses an existing one.
    m_file->setAutoRemove(false);
    if (std::rename(from.constData(), to.constData()) == 0)
        return true;
    const bool otherFileSystem = errno == EXDEV;
    m_file->setAutoRemove(true);
    return otherFileSystem && CopyTo(target);
}

bool StagedFile::CopyTo(const QString& target)
{
    StagedFile copy = Beside(target);
    if (!copy.IsOpen() || !m_file->seek(0))
        return false;
    while (!m_file->atEnd()) {
        const QByteArray chunk = m_file->read(CopyChunkBytes);
        if (chunk.isEmpty() || copy.File().write(chunk) != chunk.size())
            return false;
    }
    return copy.MoveTo(target);
}

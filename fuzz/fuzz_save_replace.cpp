// The savers' replacement of the file at a chosen path: whatever stands there (nothing, a file
// of any mode, a symbolic link, a dangling or looping one, a directory, a file with a second
// name) and whatever the name's length, a staged file made beside the target (TIFF, export)
// or in another folder (BMP's snapshot, on the same file system or another) either becomes
// the file the path stands for, with its permission bits, or leaves everything as it was.
//
// Input: u8 what stands at the path, u16 its mode, u8 the name's length, u8 where the file is
// staged, then the bytes to save.

#include "FuzzInput.h"
#include "live/StagedFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Shape : uint8_t {
    Nothing,
    File,
    Link,
    DanglingLink,
    LinkLoop,
    Directory,
    HardLink,
    LinkThroughFolder,
    Shapes
};
enum Staging : uint8_t { Beside, SameFileSystem, OtherFileSystem, Stagings };

constexpr mode_t NewFileMask = 022;
constexpr mode_t PermissionBits = 0777;

std::unique_ptr<QTemporaryDir> targets, sameFileSystem, otherFileSystem;

struct Entry {
    bool link = false;
    mode_t mode = 0;
    std::string content;
    bool operator==(const Entry&) const = default;
};

std::string Read(const std::string& path)
{
    std::string content;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            content.append(buffer, got);
        std::fclose(file);
    }
    return content;
}

void Write(const std::string& path, std::string_view content, mode_t mode)
{
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    ::chmod(path.c_str(), mode);
}

// Every name in the folder and below, with what it is: the state the save must keep or change.
void Survey(const std::string& dir, const std::string& prefix, std::map<std::string, Entry>& entries)
{
    for (const QString& name :
         QDir(QString::fromStdString(dir))
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const std::string path = dir + "/" + name.toStdString();
        struct stat info {};
        ::lstat(path.c_str(), &info);
        Entry entry{S_ISLNK(info.st_mode), info.st_mode & 07777, {}};
        if (S_ISREG(info.st_mode))
            entry.content = Read(path);
        entries[prefix + name.toStdString()] = entry;
        if (S_ISDIR(info.st_mode))
            Survey(path, prefix + name.toStdString() + "/", entries);
    }
}

std::map<std::string, Entry> Survey(const QTemporaryDir& dir)
{
    std::map<std::string, Entry> entries;
    Survey(dir.path().toStdString(), "", entries);
    return entries;
}

void Empty(const QTemporaryDir& dir)
{
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
}

// Makes what stands at `name`; the name of the file a save there writes, or empty when none.
std::string Build(const std::string& dir, const std::string& name, Shape shape, mode_t mode)
{
    const std::string path = dir + "/" + name;
    switch (shape) {
    case Nothing:
        return name;
    case File:
        Write(path, "old", mode);
        return name;
    case Link:
        Write(dir + "/real", "old", mode);
        ::symlink("real", path.c_str());
        return "real";
    case DanglingLink:
        ::symlink("real", path.c_str());
        return "real";
    case LinkLoop:
        ::symlink(name.c_str(), path.c_str());
        return {};
    case Directory:
        ::mkdir(path.c_str(), 0755);
        return {};
    case HardLink:
        Write(path, "old", mode);
        ::link(path.c_str(), (dir + "/other").c_str());
        return name;
    case LinkThroughFolder:
        ::mkdir((dir + "/sub").c_str(), 0755);
        Write(dir + "/sub/real", "old", mode);
        ::symlink("real", (dir + "/sub/link").c_str());
        ::symlink("sub/link", path.c_str());
        return "sub/real";
    default:
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::umask(NewFileMask);
    // Targets on a memory file system where there is one: a flush to disk per run is slow.
    const QString fast =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    targets = std::make_unique<QTemporaryDir>(fast + QStringLiteral("/replace-XXXXXX"));
    sameFileSystem = std::make_unique<QTemporaryDir>(fast + QStringLiteral("/stage-XXXXXX"));
    otherFileSystem = std::make_unique<QTemporaryDir>();
    Require(targets->isValid() && sameFileSystem->isValid() && otherFileSystem->isValid(), "folders exist");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const auto shape = Shape(input.Take<uint8_t>() % Shapes);
    const mode_t mode = input.Take<uint16_t>() & PermissionBits;
    const size_t length = 1 + input.Take<uint8_t>() % 255;
    const auto staging = Staging(input.Take<uint8_t>() % Stagings);
    const std::string_view content = input.TakeRest();

    Empty(*targets);
    std::string name;
    for (size_t i = 0; i < length; ++i)
        name += char('a' + i % 26);
    const std::string dir = targets->path().toStdString();
    const std::string written = Build(dir, name, shape, mode);
    const std::map<std::string, Entry> before = Survey(*targets);

    const QString target = QString::fromStdString(dir + "/" + name);
    const QTemporaryDir& snapshotFolder = staging == SameFileSystem ? *sameFileSystem : *otherFileSystem;
    bool moved = false;
    {
        StagedFile staged = staging == Beside ? StagedFile::Beside(target)
                                              : StagedFile(snapshotFolder.path(), QStringLiteral("NEW"));
        Require(staged.IsOpen(), "a file is staged");
        Require(staged.File().write(content.data(), qint64(content.size())) == qint64(content.size()),
                "the staged file takes the bytes");
        moved = staged.MoveTo(target);
    }
    Require(moved == !written.empty(), "a save fails only where no file can be");

    std::map<std::string, Entry> expected = before;
    if (moved) {
        const auto old = before.find(written);
        expected[written] =
            Entry{false, old == before.end() ? 0666 & ~NewFileMask : old->second.mode, std::string(content)};
    }
    Require(Survey(*targets) == expected, "the save changes the one file it writes, and nothing else");
    Require(Survey(*sameFileSystem).empty() && Survey(*otherFileSystem).empty(),
            "no staged file stays behind");
    return 0;
}

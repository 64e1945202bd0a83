// Saving over a file that is already there, the same way for the three savers: the frame as
// TIFF, the picture on screen as BMP (staged in the temporary folder before the dialog, as
// the live window does), and the camera setup export. Run as an ordinary user, since root
// may write any file.

#include "Unprivileged.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "export/CameraSetupExport.h"
#include "live/DisplayImage.h"
#include "live/SaveBitmap.h"
#include "live/StagedFile.h"
#include "live/TiffWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Saver = std::function<bool(const QString& path)>;

// ContentOf sizes its buffer from a second copy of this text, so the two have to be changed
// together.
const char* const OldContent = "old content";

bool SaveTiff(const QString& path)
{
    // A 4 by 4 frame of one byte per pixel needs these 16 bytes. The frame only points at them, so
    // the vector has to live until the write returns.
    std::vector<uint8_t> pixels(16, 0x40);
    camlib::FrameRecord frame{};
    frame.format = camlib::Mono8;
    frame.width = frame.height = 4;
    frame.bitDepth = 8;
    frame.imageBuffer = pixels.data();
    frame.imageBufferSize = frame.imageSize = uint32_t(pixels.size());
    return WriteTiffFrame(path, frame);
}

bool SaveBmp(const QString& path)
{
    StagedFile snapshot(QDir::tempPath(), QStringLiteral("NEW"));
    // The order matters: the file moves to the target only after the picture was written to it in
    // full, so a failed write leaves the target untouched. An empty picture is enough here, as the
    // cases only tell old content from new.
    return snapshot.IsOpen() && SaveBitmap(snapshot.File(), DisplayImage()) && snapshot.MoveTo(path);
}

// The library starts in the child: threads do not survive a fork.
bool SaveSetup(const QString& path)
{
    camlib::sim::SimulatedLibrary library;
    const uint32_t camera = camlib::sim::SimulatedLibrary::DemoCatalogue().front().uniqueId;
    camlib::CameraHandle handle = nullptr;
    // A library or camera that does not start also returns false, which a case then reports as
    // "refused".
    if (library.StartLibrary() != camlib::ErrSuccess ||
        library.OpenCamera(camera, camlib::AccessFull, &handle) != camlib::ErrSuccess)
        return false;
    const bool written = WriteSetupFile(library, handle, path);
    library.CloseCamera(handle);
    library.StopLibrary();
    return written;
}

// Sets the mode after the content is written: a file made with 0444 from the start could not be
// reopened for writing, and chmod is not narrowed by the umask as a mode given at creation would
// be.
void WriteOld(const std::string& path, mode_t mode)
{
    if (FILE* file = std::fopen(path.c_str(), "w")) {
        std::fputs(OldContent, file);
        std::fclose(file);
    }
    ::chmod(path.c_str(), mode);
}

// Judges a file by its first 11 bytes, the length of the old text, so large images need not be
// read whole. "new" means anything else, an empty file included. Opening follows a symbolic link,
// so a dangling one reads as "missing".
std::string ContentOf(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return "missing";
    char start[sizeof "old content"] = {};
    const size_t read = std::fread(start, 1, sizeof start - 1, file);
    std::fclose(file);
    return std::string(start, read) == OldContent ? "old" : "new";
}

// Follows a symbolic link, so it gives the mode of the file behind it. The mask drops the file
// type and keeps the permission and special bits, as in "0644".
std::string ModeOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return "none";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
    return mode;
}

bool IsLink(const std::string& path)
{
    struct stat info {};
    // lstat looks at the name itself; stat would follow the link and report the file it points to.
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A case returns its findings as one text because it runs in another process, and text is what
// comes back to be compared with the outcome.
struct SaveOverCase {
    const char* name;
    // Makes what is there before the save, then describes what the save left.
    std::function<std::string(const std::string& dir, const Saver& save)> run;
    const char* outcome;
};

// What the save answered. Each case takes it before it looks at the files: the operands of a
// chain of + have no order of their own.
std::string Saved(bool saved)
{
    return saved ? "saved" : "refused";
}

const SaveOverCase Cases[] = {
    {"NewFile",
     [](const std::string& dir, const Saver& save) {
         // The usual 0666 for a new file, less the umask 022 set by the test, gives 0644. A saver
         // that stages its output in a private 0600 file has to widen the mode to get there.
         const std::string path = dir + "/frame";
         const std::string saved = Saved(save(QString::fromStdString(path)));
         return saved + ", mode " + ModeOf(path);
     },
     "saved, mode 0644"},
    {"PrivateFile",
     [](const std::string& dir, const Saver& save) {
         const std::string path = dir + "/frame";
         // The umask would allow 0644 here, so 0600 can only come from the file that was replaced.
         WriteOld(path, 0600);
         const std::string saved = Saved(save(QString::fromStdString(path)));
         return saved + ", " + ContentOf(path) + ", mode " + ModeOf(path);
     },
     "saved, new, mode 0600"},
    {"ReadOnlyFile",
     [](const std::string& dir, const Saver& save) {
         const std::string path = dir + "/frame";
         // Putting another file in place by a rename needs write permission on the directory only,
         // so it would succeed here. The saver has to look at the file's own permission to refuse.
         WriteOld(path, 0444);
         const std::string saved = Saved(save(QString::fromStdString(path)));
         return saved + ", " + ContentOf(path) + ", mode " + ModeOf(path);
     },
     "refused, old, mode 0444"},
    {"SymbolicLink",
     [](const std::string& dir, const Saver& save) {
         const std::string path = dir + "/frame", real = dir + "/real";
         WriteOld(real, 0640);
         // The target is relative and so is resolved in the link's own directory. A rename onto
         // path would replace the link and leave the real file old; the save has to go to the file
         // behind it and keep its 0640.
         EXPECT_EQ(::symlink("real", path.c_str()), 0);
         const std::string saved = Saved(save(QString::fromStdString(path)));
         return saved + ", " + (IsLink(path) ? "still a link" : "a file now") + ", pointed-at " +
                ContentOf(real) + ", mode " + ModeOf(real);
     },
     "saved, still a link, pointed-at new, mode 0640"},
    {"DanglingLink",
     [](const std::string& dir, const Saver& save) {
         const std::string path = dir + "/frame";
         // Nothing is there under the name "real" yet, so the save has to create it through the
         // link. If it did not, the last part would read "missing".
         EXPECT_EQ(::symlink("real", path.c_str()), 0);
         const std::string saved = Saved(save(QString::fromStdString(path)));
         return saved + ", " + (IsLink(path) ? "still a link" : "a file now") + ", pointed-at " +
                ContentOf(dir + "/real");
     },
     "saved, still a link, pointed-at new"},
    // The replacement is atomic, which a file shared by two names cannot keep: the other name
    // keeps the old file.
    {"HardLink",
     [](const std::string& dir, const Saver& save) {
         const std::string path = dir + "/frame", other = dir + "/other";
         WriteOld(path, 0644);
         EXPECT_EQ(::link(path.c_str(), other.c_str()), 0);
         const std::string saved = Saved(save(QString::fromStdString(path)));
         return saved + ", " + ContentOf(path) + ", other name " + ContentOf(other);
     },
     "saved, new, other name old"},
    {"LongestName",
     [](const std::string& dir, const Saver& save) {
         // 255 bytes is the longest file name common Linux file systems take. A staged file named
         // after the target with something added would be too long to create.
         const std::string path = dir + "/" + std::string(255, 'n');
         WriteOld(path, 0644);
         const std::string saved = Saved(save(QString::fromStdString(path)));
         return saved + ", " + ContentOf(path);
     },
     "saved, new"},
};

const std::pair<const char*, Saver> Savers[] = {{"Tiff", SaveTiff}, {"Bmp", SaveBmp}, {"Export", SaveSetup}};

class SaveOver : public testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(SaveOver, RespectsTheFileItReplaces)
{
    const Saver& save = Savers[std::get<0>(GetParam())].second;
    const SaveOverCase& c = Cases[std::get<1>(GetParam())];
    QTemporaryDir dir;
    // The directory is handed over before the child starts, since the unprivileged user has to
    // create files in it.
    ASSERT_TRUE(dir.isValid() && HandToUnprivileged(dir.path()));
    const std::string where = dir.path().toStdString();

    // The whole case runs in the child under a fixed umask, so the expected modes do not depend on
    // the umask of whoever starts the tests.
    const UnprivilegedRun run = RunUnprivileged([&] {
        ::umask(022);
        std::string outcome = c.run(where, save);
        // Nothing staged stays behind the target.
        const QStringList names =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // A leftover is recognised by its leading dot and added to the outcome, so it fails the
        // comparison and is named in the message. The listing asks for hidden and system entries
        // because such names, and broken links, are otherwise left out.
        for (const QString& name : names)
            if (name.startsWith(QLatin1Char('.')))
                outcome += ", left " + name.toStdString();
        return outcome;
    });
    // A machine that cannot run a child as another user skips the test; a child that could be run
    // but did not finish fails it.
    if (run.impossible)
        GTEST_SKIP() << run.reason;
    ASSERT_TRUE(run.ran) << run.reason;
    EXPECT_EQ(run.output, c.outcome);
}

// Three savers times seven cases give 21 tests, named like TiffNewFile. GoogleTest allows no
// blanks or punctuation other than underscores in these names, so new entries in the two tables
// need plain ones.
INSTANTIATE_TEST_SUITE_P(EverySaver, SaveOver,
                         testing::Combine(testing::Range<size_t>(0, std::size(Savers)),
                                          testing::Range<size_t>(0, std::size(Cases))),
                         [](const testing::TestParamInfo<SaveOver::ParamType>& info) {
                             return std::string(Savers[std::get<0>(info.param)].first) +
                                    Cases[std::get<1>(info.param)].name;
                         });

} // namespace

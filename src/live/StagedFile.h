#pragma once
// A file written in full before it gets a name, then put in place of its target in one step:
// a save that fails or is killed part way never leaves a half-written file behind, and a
// file already there is replaced only by a complete one that is on the disk. The replacement
// respects the file it replaces: it keeps its permission bits, it goes to the file a symbolic
// link points at, and a file the user may not write is not replaced at all.

#include <QByteArray>
#include <QFile>
#include <QString>

class StagedFile {
public:
    // An unnamed file in `directory`, open for reading and writing. Where the file system
    // cannot make unnamed files it is named `prefix` and six random characters until moved.
    // Either way it is locked (flock) while this object holds it.
    StagedFile(const QString& directory, const QString& prefix);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // A staged file in the directory of the file `target` stands for, so that the move is a rename.
    static StagedFile Beside(const QString& target);
    // Removes the named staging files of Beside that a process killed while writing left in
    // `directory`: every staging file is locked while it is open, so those nobody holds are
    // abandoned. Files of other users and anything but regular files are left alone.
    static void RemoveAbandoned(const QString& directory);

    bool IsOpen() const { return m_file.isOpen(); }
    QFile& File() { return m_file; }

    // Flushes the file to disk and puts it in place of `target`, or of the file its symbolic
    // links end at, with the permission bits of the file it replaces (of a new file when
    // there is none). Copies through a staged file there when it is on another file system.
    // False, with the target as it was, when the target is not a regular file the user may
    // write, or any step fails; the staged file then goes with this object.
    bool MoveTo(const QString& target);

private:
    bool LinkOver(const QByteArray& path);
    bool CopyTo(const QByteArray& path);

    QFile m_file;
    QByteArray m_prefix;
    QByteArray m_name; // only while a staged file that could not be unnamed has its name
};

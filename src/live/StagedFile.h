#pragma once
// A file written in full under a name no one can guess, then moved to its place: a save
// that fails part way never leaves a half-written file at the chosen path, and a file
// already there is replaced only by a complete one.

#include <QString>
#include <QTemporaryFile>
#include <memory>

class StagedFile {
public:
    // Creates an empty file in `directory` named `prefix` and random characters, open for
    // reading and writing and readable by the user only until it is moved.
    StagedFile(const QString& directory, const QString& prefix);
    // A staged file beside `target`, on its file system, so that the move is a rename.
    static StagedFile Beside(const QString& target);

    bool IsOpen() const { return m_file->isOpen(); }
    QFile& File() { return *m_file; }

    // Moves the file to `target`, replacing any file there, with the permissions a new file
    // gets. Copies through a staged file beside the target when it is on another file
    // system. On failure the target is as it was; the staged file goes with this object.
    bool MoveTo(const QString& target);

private:
    bool CopyTo(const QString& target);

    std::unique_ptr<QTemporaryFile> m_file;
};

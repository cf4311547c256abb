#pragma once
// A file made in a folder at commit, to take a name there once it holds
// the whole picture: unnamed (O_TMPFILE) where the file system has such
// files, else under a temporary name made with O_EXCL. Nothing else is
// ever opened by a name of it: the descriptor made is the one written.
//
//   ReplacementFile file(folder, 0666);   // file.error(): why none was made
//   write file.get(); file.takeAttributesOf(old) for a replacement; fsync
//   file.linkAs(name)                      // a new name, only if still free
//   file.exchangeWith(name, openedStatus)  // only onto the file checked
//
// An unnamed file that never gets a name goes with its descriptor; a
// temporary name is removed when the object goes, if it still leads to
// this file.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "FileDescriptor.h"

namespace TamrelHost {

class ReplacementFile {
public:
    // `mode` is masked by the umask, as for any new file.
    ReplacementFile(int folder, mode_t mode);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int get() const { return mFile.get(); }
    // 0 when made, else why not.
    int error() const { return mError; }

    // Gives the file the owner, group, mode (set-id bits too) and
    // extended attributes (access lists among them) of the file open at
    // `old`, taking away those it has and `old` lacks (an access list
    // inherited from the folder, say). True only when the two are then
    // alike in all of them: else it is not to replace `old`.
    bool takeAttributesOf(int old);

    // Names the file `name`, which must still be free (EEXIST if not).
    // 0, or the error that refused it.
    int linkAs(const std::string& name);

    // Puts the file in place of `name` only where `name` is the file
    // `replaced` (device and inode): the two are swapped, and what came
    // out is checked and swapped back when it is not that file (ESTALE).
    // The replaced file's name is removed. 0, or the error: the name then
    // leads where it led.
    int exchangeWith(const std::string& name, const struct stat& replaced);

private:
    int nameTemporarily();

    int mFolder;
    FileDescriptor mFile;
    struct stat mInfo {};
    std::string mTemporary;   // its name in the folder while it has one
    int mError = 0;
};

} // namespace TamrelHost

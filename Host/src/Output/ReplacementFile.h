#pragma once
// A file made in a folder at commit, to take a name there once it holds
// the whole picture: unnamed (O_TMPFILE) where the file system has such
// files, else under a temporary name made with O_EXCL. Nothing else is
// ever opened by a name of it: the descriptor made is the one written.
//
//   ReplacementFile file(folder, 0666);   // less the umask
//   file.takeFlagsOf(old)                  // a replacement's, before its bytes
//   write file.get(); file.takeAttributesOf(old) for a replacement; fsync
//   file.linkAs(name)                      // a new name, only if still free
//   file.exchangeWith(name, old)           // only onto that file, unchanged
//   file.discard(); file.leftover()        // a temporary name not removed

#include <sys/stat.h>

#include <string>

#include "FileDescriptor.h"

namespace TamrelHost {

class ReplacementFile {
public:
    ReplacementFile(int folder, mode_t mode);
    ~ReplacementFile() { discard(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int get() const { return mFile.get(); }
    int error() const { return mError; }   // why none was made, or 0

    // The inode flags of the file open at `old` (no dump, no access time,
    // synchronous, no copy-on-write, compressed), given before any byte,
    // as some apply to bytes as they are written; then the owner, group,
    // mode with set-id bits and extended attributes (access lists among
    // them), given after, and those `old` lacks taken away. Each true only
    // when the two files are then alike, and `old` unchanged since the
    // first.
    bool takeFlagsOf(int old);
    bool takeAttributesOf(int old);

    // Names the file `name`, which must still be free (EEXIST if not).
    // 0, or the error that refused it.
    int linkAs(const std::string& name);

    // Puts the file in place of `name` where `name` is the file open at
    // `old`, neither changed since takeAttributesOf: the two are swapped,
    // and swapped back (ESTALE) unless what came out is that file with one
    // name, its owner, group and mode as taken. The replaced file's name
    // is removed. 0, or the error: the name then leads where it led.
    int exchangeWith(const std::string& name, int old);

    // Removes the temporary name, where this file (or the one swapped out)
    // still has it; leftover() says so where that failed ("" if not).
    void discard();
    const std::string& leftover() const { return mLeftover; }

private:
    int nameTemporarily();

    int mFolder;
    FileDescriptor mFile;
    struct stat mTaken {};   // the old file as its attributes were taken
    struct stat mGiven {};   // this file once they were given
    std::string mTemporary;   // a name in the folder while it has one
    struct stat mNamed {};    // what that name leads to
    std::string mLeftover;
    int mError = 0;
};

} // namespace TamrelHost

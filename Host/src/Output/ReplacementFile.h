#pragma once
// A file made in a folder at commit, to take a name there once it holds
// the whole picture: unnamed (O_TMPFILE) where the file system has such
// files, else under a temporary name made with O_EXCL. Nothing else is
// ever opened by a name of it: the descriptor made is the one written.
//
//   ReplacementFile file(folder, 0666);   // file.error(): why none was made
//   for a replacement, file.takeFlagsOf(old) before the bytes go in
//   write file.get(); file.takeAttributesOf(old) for a replacement; fsync
//   file.linkAs(name)                      // a new name, only if still free
//   file.exchangeWith(name, old)           // only onto that file, unchanged
//   file.discard(); file.leftover()        // a temporary name left, if any
//
// An unnamed file that never gets a name goes with its descriptor; a
// temporary name goes once it has served, or when the object goes.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "FileDescriptor.h"

namespace TamrelHost {

class ReplacementFile {
public:
    // `mode` is masked by the umask, as for any new file.
    ReplacementFile(int folder, mode_t mode);
    ~ReplacementFile() { discard(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int get() const { return mFile.get(); }
    // 0 when made, else why not.
    int error() const { return mError; }

    // Gives the file the inode flags of the file open at `old` (no dump, no
    // access time, synchronous, no copy-on-write, compressed), before any
    // byte: some of them apply to bytes as they are written. True only
    // when the two are then alike in every flag.
    bool takeFlagsOf(int old);

    // Gives the file the owner, group, mode (set-id bits too) and extended
    // attributes (access lists among them) of the file open at `old`,
    // taking away those it has and `old` lacks (an access list inherited
    // from the folder, say). True only when the two are then alike in all
    // of them and `old` did not change meanwhile: else it is not to
    // replace `old`.
    bool takeAttributesOf(int old);

    // Names the file `name`, which must still be free (EEXIST if not).
    // 0, or the error that refused it.
    int linkAs(const std::string& name);

    // Puts the file in place of `name` where `name` is the file open at
    // `old`, its change time still the one seen by takeAttributesOf: the
    // two are swapped, and what came out is checked (that file, with one
    // name, its owner, group and mode as taken) and swapped back when it
    // is not (ESTALE). The replaced file's name is removed. 0, or the
    // error: the name then leads where it led.
    int exchangeWith(const std::string& name, int old);

    // Removes the temporary name, where the file (or the one swapped out)
    // still has it; when that fails, leftover() names it.
    void discard();
    // A temporary name that could not be removed ("" if none), and why.
    const std::string& leftover() const { return mLeftover; }
    int leftoverError() const { return mLeftoverError; }

private:
    int nameTemporarily();

    int mFolder;
    FileDescriptor mFile;
    struct stat mInfo {};
    struct stat mTaken {};   // the old file as its attributes were taken
    struct stat mGiven {};   // this file once they were given
    std::string mTemporary;   // a name in the folder while it has one
    struct stat mNamed {};    // what that name leads to
    std::string mLeftover;
    int mLeftoverError = 0;
    int mError = 0;
};

} // namespace TamrelHost

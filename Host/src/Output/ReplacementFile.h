#pragma once
// A file made in a folder at commit, to take a name there once it holds
// the whole picture: unnamed (O_TMPFILE) where the file system has such
// files, else under a temporary name made with O_EXCL. Nothing else is
// ever opened by a name of it: the descriptor made is the one written.
// A replacement takes the flags, writes, takes the attributes, flushes and
// exchanges; a new file writes, flushes and links; both end in discard().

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

    // The inode flags (no dump, no access time, synchronous, no copy-on-write,
    // compressed) and project id of the file open at `old`, given before any
    // byte, as some apply to bytes as they are written; then its owner, group,
    // mode with set-id bits and extended attributes (access lists among them),
    // those it lacks taken away: true when the two are then alike in all;
    // else false, errno the failed call's (EIO) or EPERM where not alike.
    bool takeFlagsOf(int old);
    bool takeAttributesOf(int old);

    // Names the file `name` if still free: 0, or the error (EEXIST if not).
    int linkAs(const std::string& name);

    // Puts the file in place of `name` where `name` is the file open at
    // `old`, neither changed since takeAttributesOf: the two are swapped,
    // and swapped back (ESTALE) unless what came out is that file with one
    // name, all as carried (or with the error that kept it from being read);
    // where it cannot go back, what changed is carried onto this file. 0,
    // or the error: the name then leads where it led.
    int exchangeWith(const std::string& name, int old);

    // Removes the temporary name, where this file (or the one swapped out)
    // still has it; leftover() says so where that failed ("" if not).
    void discard();
    const std::string& leftover() const { return mLeftover; }

private:
    int mFolder;
    FileDescriptor mFile;
    struct stat mTaken {};   // the old file as its attributes were taken
    struct stat mGiven {};   // this file once they were given
    std::string mCarried;    // what was given, as stateOf says it
    std::string mTemporary;   // a name in the folder while it has one
    struct stat mNamed {};    // what that name leads to
    std::string mLeftover;
    int mError = 0;
};

} // namespace TamrelHost

#pragma once
// A file's whole content replaced where it stands, through a descriptor
// open for writing, for a file a rename would lose something of (another
// name, a mount, its access, a descriptor of another process). One
// rewrite of a file at a time: the file is locked (an open-file-description
// lock) throughout, so two runs never interleave their bytes. What can be
// known before the first old byte is overwritten is found first, and a
// failure there leaves the old content, the room taken given back:
// - the file is refused if it became append-only or immutable;
// - the process's file-size limit is checked (no SIGXFSZ: an error);
// - room for the new content is reserved (fallocate); where the file
//   system cannot reserve, the part beyond the old end is written first;
// - that part is flushed (fdatasync), for file systems that report a full
//   disk only then.
// Then the old bytes are overwritten, the file cut to its new length and
// flushed, and set-id bits the write cleared given back. The caller holds
// the signals that would end the process. A copy-on-write file system may
// still run out of room while old bytes are overwritten: the message then
// says part of them changed.

#include <cstddef>
#include <string>

namespace TamrelHost {

// "" when the file holds the new content, else why not, as said to the
// user.
std::string rewriteInPlace(int descriptor, const char* data, size_t size);

} // namespace TamrelHost

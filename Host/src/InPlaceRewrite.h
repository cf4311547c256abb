#pragma once
// A file's whole content replaced where it stands, through a descriptor
// open for writing, for a file a rename would lose something of (another
// name, a mount, its access, a descriptor of another process). What can
// be known before the first old byte is overwritten is found first, and a
// failure there leaves the old content:
// - the process's file-size limit is checked (no SIGXFSZ: an error);
// - room for the new content is reserved (fallocate); where the file
//   system cannot reserve, the part beyond the old end is written first;
// - that part is flushed (fdatasync), for file systems that report a full
//   disk only then; a failure cuts the file back to its old size.
// Then the old bytes are overwritten, the file cut to its new length,
// flushed to the disk, and given its mode again where a write took its
// set-id bits. The caller holds the signals that would end the process.
// A copy-on-write file system may still run out of room while old bytes
// are overwritten: the outcome then says part of them changed.

#include <cstddef>

namespace TamrelHost {

struct RewriteOutcome {
    int error = 0;          // 0: the file holds the new content
    bool partial = false;   // some old bytes were overwritten
    int cutBackError = 0;   // the file could not be cut back to its old size
};

RewriteOutcome rewriteInPlace(int descriptor, const char* data, size_t size);

} // namespace TamrelHost

#pragma once
// A file's whole content replaced where it stands, through a descriptor
// open for writing, for a file a rename would lose something of (another
// name, a mount, a descriptor of another process). What can be known
// before the first old byte is overwritten is found first, and then the
// file still holds its old content:
// - the process's file-size limit is checked (no SIGXFSZ: an error);
// - room for the new content is reserved (fallocate); where the file
//   system cannot reserve, the part beyond the old end is written first,
//   and the file trimmed back to its old size when that fails;
// then the old bytes are overwritten, the file cut to its new length and
// flushed to the disk. SIGINT, SIGTERM, SIGHUP and SIGXFSZ wait meanwhile.
// A failure after the first old byte (EIO in mid-write, say) is `partial`.

#include <cstddef>

namespace TamrelHost {

struct RewriteOutcome {
    int error = 0;          // 0: the file holds the new content
    bool partial = false;   // old bytes may have been overwritten
};

RewriteOutcome rewriteInPlace(int descriptor, const char* data, size_t size);

} // namespace TamrelHost

#pragma once
// A file's whole content replaced where it stands, through a descriptor
// open for writing, for a file a rename would lose something of (another
// name, a mount, its access, another process's descriptor), under the
// caller's lock. What can be known before the first old byte is
// overwritten comes first (flags that refuse it, the size limit, room
// reserved, the part past the old end written and flushed); a failure there
// leaves the old content and gives the room back. Then old bytes are
// overwritten, the file cut and flushed (set-id bits a write clears stay
// cleared). The caller holds the signals that would end the process.

#include <cstddef>
#include <string>

namespace TamrelHost {

// "" when the file holds the new content, else why not, as said to the
// user ("… (the file may hold part of the new picture)" once old bytes
// may have changed: on a copy-on-write disk, room may run out then).
// `noRoom` (a copy's ENOSPC, EDQUOT) refuses it where overwrites take room.
std::string rewriteInPlace(int descriptor, const char* data, size_t size, int noRoom = 0);

} // namespace TamrelHost

#pragma once
// Who may use a file and what is known of it, carried from a file to the
// one that replaces it: owner, group, mode with its set-id bits, and every
// extended attribute the kernel lists (access control lists among them).

namespace TamrelHost {

// Gives the file open at `made` the owner, group, mode and extended
// attributes of the file open at `old`, taking away those `made` has and
// `old` lacks (an access list inherited from the folder, say). True only
// when the two are then alike in all of them; where a user may not give
// one of them, false, and `made` is not to replace `old`.
bool carryOverAttributes(int old, int made);

} // namespace TamrelHost

#pragma once
// The descriptors a process was given when it started, as an output path
// reaches them: a shell's `3>> log` gives the tool descriptor 3, and
// `-o /dev/fd/3` means that one, as does any path to the log. A number the
// process was not given (one it opened itself) is no such name's, as in a
// shell. Until record() is called, every descriptor open at the time of
// asking counts as given at its own number, but only the standard three
// are found by their file.

#include <sys/stat.h>

namespace TamrelHost {

class GivenDescriptors {
public:
    // Takes the descriptors open now as the given ones, each at its own
    // number. Call at start-up, before anything is opened.
    static void record();
    // Given descriptor `given` stands at `now` from here on (the tool keeps
    // its standard output apart from descriptor 1).
    static void moved(int given, int now);
    // Where given descriptor `given`, or one on `file`, stands now if it is
    // open for writing; -1 when there is none such.
    static int forWriting(int given);
    static int forWritingTo(const struct stat& file);
};

} // namespace TamrelHost

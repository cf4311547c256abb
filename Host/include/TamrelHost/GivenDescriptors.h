#pragma once
// The descriptors a process was given when it started, as an output path
// reaches them: `3>> log` gives descriptor 3, which `-o /dev/fd/3` or any
// path to the log means; a number not given is no such name's. Until
// record(), every open descriptor counts as given at its own number, but
// only the standard three are found by their file.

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

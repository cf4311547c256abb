#pragma once
// The descriptors a process was given when it started, as an output path
// names them (/dev/stdout, /dev/fd/N, /proc/self/fd/N): a shell's `3>> log`
// gives the tool descriptor 3, and `-o /dev/fd/3` means that one. A number
// the process was not given (a descriptor it opened itself, a duplicate it
// made) is no such name's, as in a shell.
//
// Until record() is called, every descriptor open at the time of asking
// counts as given, at its own number: a program that uses the library
// gives it all of its descriptors.

namespace TamrelHost {

class GivenDescriptors {
public:
    // Takes the descriptors open now as the given ones, each at its own
    // number. Call at start-up, before anything is opened.
    static void record();
    // Given descriptor `given` stands at `now` from here on (the tool keeps
    // its standard output apart from descriptor 1).
    static void moved(int given, int now);
    // Where given descriptor `given` stands now; -1 when it was not given.
    static int find(int given);
};

} // namespace TamrelHost

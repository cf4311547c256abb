#pragma once
// What a file being written leaves when SIGINT, SIGTERM or SIGHUP ends the
// process (Ctrl-C, kill, a closed terminal): its temporary is removed first,
// then the process ends as the signal asks, so the shell sees 128+N. A write
// that cannot be taken back once begun (a file rewritten in place) holds
// such a signal until it is done.
//
// The handlers are installed while at least one InterruptCleanup lives, and
// only for signals whose disposition is the default one: a signal the
// program ignores (nohup) or handles itself is left alone. The previous
// disposition comes back with the last InterruptCleanup.

#include <string>

namespace TamrelHost {

class InterruptCleanup {
public:
    InterruptCleanup();
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;

    // `path` is removed should one of the signals end the process before
    // forget(). Call with the signals held (Hold), so that no signal comes
    // between making the file and naming it here. False when every place
    // for a name is taken (the file is then not removed).
    bool removeOnSignal(const std::string& path);
    // The file is in its place, or gone: nothing to remove.
    void forget();

    // While one lives, the signals wait; the last Hold to go ends the
    // process by the first one that came meanwhile.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

private:
    int mSlot = -1;
};

} // namespace TamrelHost

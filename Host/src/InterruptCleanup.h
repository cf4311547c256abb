#pragma once
// What a file being written leaves when SIGINT, SIGTERM, SIGHUP or SIGXFSZ
// ends the process (Ctrl-C, kill, a closed terminal, a file-size limit met
// elsewhere): its temporary is removed first, then the process ends as the
// signal asks, so the shell sees 128+N. A step that cannot be taken back
// once begun (the rename, a file rewritten in place) holds these signals
// with the signal mask until it is done.
//
// The handlers are installed while at least one InterruptCleanup lives, and
// only for signals whose disposition is the default one: a signal the
// program ignores (nohup) or handles itself is left alone. The previous
// disposition comes back with the last InterruptCleanup.

#include <signal.h>

#include <string>

namespace TamrelHost {

class InterruptCleanup {
public:
    InterruptCleanup();
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;

    // `name` in the folder open at `folder` is removed should one of the
    // signals end the process before forget(); `folder` must stay open
    // until then. Call with the signals held (Hold), so that no signal comes
    // between making the file and naming it here. False when every place
    // for a name is taken (the file is then not removed).
    bool removeOnSignal(int folder, const std::string& name);
    // The file is in its place, or gone: nothing to remove.
    void forget();

    // While one lives, the signals are blocked on this thread, and a handler
    // that runs on another thread waits too; when the last Hold goes, the
    // first signal that came meanwhile ends the process.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        sigset_t mPrevious;
    };

private:
    int mSlot = -1;
};

} // namespace TamrelHost

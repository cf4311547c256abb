#pragma once
// While a CommitSignals lives, every catchable signal that would end the
// process waits, but those of its own faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP, SIGSYS): the commit ends whole, then the process ends as
// the first asked (128+N). Handlers go in at the first commit for the
// signals at their default then, and stay: outside a commit they end the
// process at once. A handler marks the process ending before it looks for
// a commit under way; a commit counts itself before it looks for the mark:
// so one of the two sees the other, and the end comes after the commit or
// before it did anything.

namespace TamrelHost {

class CommitSignals {
public:
    CommitSignals();
    ~CommitSignals();
    CommitSignals(const CommitSignals&) = delete;
    CommitSignals& operator=(const CommitSignals&) = delete;

    // Whether a signal held asks the process to end: a wait stops for it.
    static bool ending();
};

} // namespace TamrelHost

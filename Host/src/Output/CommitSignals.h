#pragma once
// While a CommitSignals lives, every signal that would end the process and
// can be caught waits, but those of the process's own faults (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS): a picture being put in place
// goes in whole, or its failure is cleaned up, and then the process ends
// as the first of them asked, so the shell sees 128+N. Handlers are
// installed at the first commit, for the signals at their default then
// (one ignored, as under nohup, or handled is left alone), and kept:
// outside a commit they end the process as the default would. A handler
// marks the process ending before it looks for a commit under way; a
// commit counts itself before it looks for the mark. So either the handler
// leaves the end to the commit, or the commit sees the mark before it has
// done anything, and the process ends there.

namespace TamrelHost {

class CommitSignals {
public:
    CommitSignals();
    ~CommitSignals();
    CommitSignals(const CommitSignals&) = delete;
    CommitSignals& operator=(const CommitSignals&) = delete;
};

} // namespace TamrelHost

#pragma once
// One table of the ways a picture's output can lose or leave data, each
// row a case run on its own: what it sets up, what the writer does, and
// what must hold afterwards (EXPECTs inside; a row may skip with its
// reason, where the machine cannot make what it needs). The rows come
// from a few files, grouped by what they need; OutputFaultTableTest.cpp
// runs them all as one parameterised suite.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace HostTest {

struct OutputFaultRow {
    std::string name;              // letters, digits and underscores
    std::function<void()> check;   // the whole case
};

// A row shows as its name in the test's listing and messages.
inline void PrintTo(const OutputFaultRow& row, std::ostream* out)
{
    *out << row.name;
}

// Rows about processes, signals, descriptors and names.
std::vector<OutputFaultRow> processFaultRows();
// Rows that need a file system of a kind (full, copy-on-write, with
// access lists, attributes or an append-only folder).
std::vector<OutputFaultRow> fileSystemFaultRows();
// Rows about what another program does to a file while it is committed
// (flags, modes, folders changed, a second run, a full disk's room).
std::vector<OutputFaultRow> commitFaultRows();
// Rows about the roads a path takes: links, descriptors reached by other
// spellings, pipes without /proc, signals, names shown.
std::vector<OutputFaultRow> roadFaultRows();
// Rows about what a user's write can do: another user's replace that
// cannot carry everything, a named pipe waited on for its reader.
std::vector<OutputFaultRow> userFaultRows();

} // namespace HostTest

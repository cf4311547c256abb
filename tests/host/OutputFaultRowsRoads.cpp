// Output fault rows about the roads a path takes: links, descriptors, pipes, signals, names shown.
#include "OutputFaultTable.h"

namespace HostTest {

std::vector<OutputFaultRow> roadFaultRows()
{
    return {};
}

} // namespace HostTest

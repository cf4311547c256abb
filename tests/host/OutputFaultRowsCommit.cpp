// Output fault rows about what another program does to a file while it is committed.
#include "OutputFaultTable.h"

namespace HostTest {

std::vector<OutputFaultRow> commitFaultRows()
{
    return {};
}

} // namespace HostTest

// Output fault rows about processes, signals, descriptors and names.
#include "OutputFaultTable.h"

namespace HostTest {

std::vector<OutputFaultRow> processFaultRows()
{
    return {};
}

} // namespace HostTest

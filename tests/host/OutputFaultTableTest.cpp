// Every row of the output fault table, as one parameterised suite.
#include <gtest/gtest.h>

#include "OutputFaultTable.h"

namespace {

std::vector<HostTest::OutputFaultRow> allRows()
{
    std::vector<HostTest::OutputFaultRow> rows = HostTest::processFaultRows();
    // Each list entry is a function, called once here; the vector it returns lives until the inner
    // loop ends, so its rows can be moved out.
    for (auto more : {HostTest::fileSystemFaultRows, HostTest::commitFaultRows, HostTest::roadFaultRows,
                       HostTest::userFaultRows})
        for (HostTest::OutputFaultRow& row : more())
            rows.push_back(std::move(row));
    return rows;
}

class OutputFault : public ::testing::TestWithParam<HostTest::OutputFaultRow> {};

} // namespace

TEST_P(OutputFault, Holds)
{
    // A fatal failure or skip inside the row returns only from the row's function, so code added
    // after this call would still run.
    GetParam().check();
}

// Names must be unique across all five groups, as gtest rejects duplicates; a row "x" runs as
// Rows/OutputFault.Holds/x.
INSTANTIATE_TEST_SUITE_P(Rows, OutputFault, ::testing::ValuesIn(allRows()),
                         [](const ::testing::TestParamInfo<HostTest::OutputFaultRow>& info) { return info.param.name; });

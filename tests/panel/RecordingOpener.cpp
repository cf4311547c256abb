/*
 * Keeps the recorder's state at file scope, because the platform takes its opener as a plain
 * function pointer that carries no object. Constructing a RecordingOpener clears the record,
 * resets the result to true and installs Record, so all instances see the same list.
 */
#include "PanelTestSupport.h"

#include "Web/OpenUrl.h"

namespace {

std::vector<std::string> sOpened;
bool sResult = true;
TamrelPlatform::UrlOpener sPrevious = nullptr;

bool Record(const char* url)
{
    // A std::string cannot be built from a null pointer, so null is recorded as readable text.
    sOpened.push_back(url ? url : "<null>");
    return sResult;
}

} // namespace

RecordingOpener::RecordingOpener()
{
    sOpened.clear();
    sResult = true;
    sPrevious = TamrelPlatform::SetUrlOpener(Record);
}

RecordingOpener::~RecordingOpener()
{
    TamrelPlatform::SetUrlOpener(sPrevious);
}

const std::vector<std::string>& RecordingOpener::opened() const
{
    return sOpened;
}

void RecordingOpener::setResult(bool result)
{
    sResult = result;
}

// bench: sets a plug-in up once and renders the same frame many times in one
// process, as a host renders a clip, then prints one line: the first (cold)
// frame, the median and fastest of the others (warm) and the peak resident
// memory. Nothing is written.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Commands.h"
#include "FrameSetup.h"
#include "ResultOutput.h"

namespace TamrelCli {

namespace {

double peakResidentMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

int runBench(const BenchOptions& bench)
{
    const RenderOptions& options = bench.render;
    TamrelHost::World full = loadFullInput(options);
    PluginSession session(options.plugin);
    TamrelHost::EffectInstance& instance = session.instance();
    FrameWorlds worlds = configureSession(session, options, full);
    const char* command = instance.usesSmartRender() ? "SMART_RENDER" : "RENDER";

    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<size_t>(bench.frames));
    for (int frame = 0; frame < bench.frames; ++frame) {
        session.clearMessage();
        const auto start = std::chrono::steady_clock::now();
        const PF_Err err = instance.renderFrame(worlds.input, worlds.output);
        const auto end = std::chrono::steady_clock::now();
        session.check(err, command);
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    session.setDown();

    const double cold = milliseconds.front();
    std::vector<double> warm(milliseconds.begin() + (milliseconds.size() > 1 ? 1 : 0), milliseconds.end());
    char line[512];
    std::snprintf(line, sizeof(line),
                  "%s %dx%d %d-bit, %d frames: cold %.1f ms, warm median %.1f ms, min %.1f ms, peak RSS %.0f MB\n",
                  session.deliverable().c_str(), worlds.input.width(), worlds.input.height(),
                  static_cast<int>(options.depth), bench.frames, cold, median(warm),
                  *std::min_element(warm.begin(), warm.end()), peakResidentMegabytes());
    printResult(line);
    return 0;
}

} // namespace TamrelCli

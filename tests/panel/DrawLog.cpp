/*
 * Rebuilds fills from a flat list of drawing calls and finds calls by name. Fills replays the list
 * once, gathering path steps and brush colours under their object ids until a FillPath joins them.
 * SubPaths then splits the steps of one such fill, while the index functions work on the raw list
 * and serve checks of call order.
 */
#include "DrawLog.h"

#include <cstring>
#include <string>

using TamrelHost::DrawbotCall;

namespace {

bool IsPathStep(const std::string& f)
{
    return f == "MoveTo" || f == "LineTo" || f == "BezierTo" || f == "AddRect" || f == "Close";
}

bool Matches(const DrawbotCall& call, const char* function, const char* text)
{
    return call.function == function && (!text || call.text == text);
}

} // namespace

std::vector<LoggedFill> Fills(const std::vector<DrawbotCall>& calls)
{
    std::map<int, std::vector<DrawbotCall>> steps;
    std::map<int, DRAWBOT_ColorRGBA> brushes;
    std::vector<LoggedFill> fills;
    for (const DrawbotCall& call : calls) {
        // A failed call leaves no trace in the fills. FirstIndexOf and LastIndexOf do not look at
        // the result and still find it.
        if (call.result != 0)
            continue;
        if (IsPathStep(call.function) && !call.objects.empty()) {
            steps[call.objects[0]].push_back(call);
        } else if (call.function == "NewBrush" && call.objects.size() == 2 && call.args.size() == 4) {
            brushes[call.objects[1]] = DRAWBOT_ColorRGBA{float(call.args[0]), float(call.args[1]),
                                                         float(call.args[2]), float(call.args[3])};
        } else if (call.function == "FillPath" && call.objects.size() == 3) {
            LoggedFill fill;
            fill.brushId = call.objects[1];
            fill.pathId = call.objects[2];
            // A brush with no logged NewBrush yields a zeroed colour here rather than an error.
            fill.colour = brushes[fill.brushId];
            fill.fillType = call.args.empty() ? -1 : call.args[0];
            // A copy of the steps so far: those added to the path after this fill show up only in
            // a later fill of it.
            fill.pathSteps = steps[fill.pathId];
            fills.push_back(fill);
        }
    }
    return fills;
}

std::vector<std::vector<DrawbotCall>> SubPaths(const std::vector<DrawbotCall>& steps)
{
    std::vector<std::vector<DrawbotCall>> subPaths;
    for (const DrawbotCall& step : steps) {
        // The empty check gives a path that opens with another step, such as LineTo, a group of
        // its own. MoveTo, LineTo, Close, AddRect makes two groups, of three steps and one.
        if (step.function == "MoveTo" || step.function == "AddRect" || subPaths.empty())
            subPaths.emplace_back();
        subPaths.back().push_back(step);
    }
    return subPaths;
}

int FirstIndexOf(const std::vector<DrawbotCall>& calls, const char* function, const char* text)
{
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (Matches(calls[i], function, text))
            return int(i);
    return -1;
}

int LastIndexOf(const std::vector<DrawbotCall>& calls, const char* function, const char* text)
{
    // The index is unsigned, so it is tested before being decremented; an empty log skips the loop
    // and gives -1.
    for (std::size_t i = calls.size(); i-- > 0;)
        if (Matches(calls[i], function, text))
            return int(i);
    return -1;
}

#pragma once
// Reading a drawing log back: which paths were built with which steps, which
// brushes had which colours, and what was filled with what.

#include <map>
#include <vector>

#include "HostApi.h"
#include "TamrelHost/DrawbotHost.h"

struct LoggedFill {
    int pathId = 0;
    int brushId = 0;
    DRAWBOT_ColorRGBA colour{};
    double fillType = -1;
    std::vector<TamrelHost::DrawbotCall> pathSteps;   // MoveTo, LineTo, BezierTo, AddRect, Close
};

// Every successful FillPath in order, with its path's steps and brush colour.
std::vector<LoggedFill> Fills(const std::vector<TamrelHost::DrawbotCall>& calls);

// Steps of a path grouped into sub-paths (a MoveTo or AddRect begins one).
std::vector<std::vector<TamrelHost::DrawbotCall>> SubPaths(const std::vector<TamrelHost::DrawbotCall>& steps);

// Position of the first/last call of `function` (with `text` when given), -1 if none.
int FirstIndexOf(const std::vector<TamrelHost::DrawbotCall>& calls, const char* function, const char* text = nullptr);
int LastIndexOf(const std::vector<TamrelHost::DrawbotCall>& calls, const char* function, const char* text = nullptr);

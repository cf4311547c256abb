#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls `condition` until it holds or a generous limit passes. The limit
// only turns a hang into a failure; no test depends on how long anything
// takes.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

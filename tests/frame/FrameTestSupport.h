#pragma once
// Helpers of the frame tests that load plug-ins: finding a built plug-in,
// filling and comparing 8-bit worlds and running a command on another host
// thread.

#include <functional>
#include <memory>
#include <string>

#include "TamrelHost/EffectInstance.h"
#include "TamrelHost/World.h"
#include "StartupOutput.h"

namespace FrameTest {

// <folder>/<name>.so loaded, or null when it is not built.
std::shared_ptr<TamrelHost::PluginLibrary> OpenIfBuilt(const std::string& folder, const std::string& name);

// The plug-in folder of the build and the folder of the test plug-ins.
std::string PluginFolder();
std::string ProbeFolder();

// The largest channel difference of two 8-bit worlds of one size.
int MaxDifference8(const TamrelHost::World& a, const TamrelHost::World& b);

// Runs `work` on a new thread and waits for it: a command from another host
// thread.
void OnNewThread(const std::function<void()>& work);

// Fills an 8-bit world with opaque colours that vary across it.
void FillOpaquePattern(TamrelHost::World& world);

// Fills every byte of an 8-bit world's pixels with `value`.
void FillBytes(TamrelHost::World& world, uint8_t value);

// How many pixels hold `value` in every byte.
int CountPixelsOfBytes(const TamrelHost::World& world, uint8_t value);

} // namespace FrameTest

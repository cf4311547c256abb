#pragma once
// The stand-in host's library in one include.
#include "TamrelHost/EffectInstance.h"
#include "TamrelHost/HostDiagnostics.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/ParamRecord.h"
#include "TamrelHost/ParamValues.h"
#include "TamrelHost/PluginDescription.h"
#include "TamrelHost/PluginLibrary.h"
#include "TamrelHost/PluginLocator.h"
#include "TamrelHost/PngIO.h"
#include "TamrelHost/SampleFrame.h"
#include "TamrelHost/World.h"

#pragma once
// The suite records the host hands out (defined in DrawbotSuites.cpp and
// CustomUISuites.cpp).

#include "HostApi.h"

namespace TamrelHost {
namespace detail {

extern const DRAWBOT_DrawbotSuite1 kDrawSuite;
extern const DRAWBOT_SupplierSuite1 kSupplierSuite;
extern const DRAWBOT_SurfaceSuite2 kSurfaceSuite;
extern const DRAWBOT_PathSuite1 kPathSuite;
extern const PF_EffectCustomUISuite1 kCustomUISuite;
extern const PF_AppSuite6 kAppSuite;

} // namespace detail
} // namespace TamrelHost

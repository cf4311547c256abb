#pragma once
// Everything of the host's API in one include.
#include "PF_Basics.h"
#include "PF_Params.h"
#include "PF_Effect.h"
#include "PF_Suites.h"
#include "GP_Suites.h"
#include "Drawbot.h"
#include "PF_CustomUI.h"

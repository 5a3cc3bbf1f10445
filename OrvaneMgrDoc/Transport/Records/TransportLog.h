#pragma once

#include "Log/Log.h"

// The transfer engine's records in the module's log, every text behind "[TMgrLog] ".
// format must be a wide string literal.
#define TMGR_LOG(level, function, format, ...) MGR_LOG((level), (function), L"[TMgrLog] " format __VA_OPT__(, ) __VA_ARGS__)

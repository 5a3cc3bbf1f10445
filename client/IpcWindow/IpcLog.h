#pragma once

#include "Log/Log.h"

// Logs through the unit's log given to the class (the deliverable's by default).
#define IPC_LOG(log, level, function, ...) (log).Log((level), L"" __FILE__, __LINE__, (function), __VA_ARGS__)

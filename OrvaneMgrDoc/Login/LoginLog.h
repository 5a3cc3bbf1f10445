#pragma once

#include "Log/Log.h"

// The log-in manager's records, at the info level of the module's log.
#define LOGIN_LOG(function, ...) MGR_LOG(CLog::kInfo, function, __VA_ARGS__)

#pragma once

#include <string>

class CLog;

// Starts a deliverable's log: the level is "LogLevel" of section "APP" of config.ini in
// the program folder (decimal; a missing key gives 0, trace), the file is fileName
// ("MgrUI.log", "Mgr.log", ...) in the log folder, the data folder's "log", which is made
// here with the data folder when missing. Returns CLog::Init's result.
int StartDeliverableLog(CLog& log, const std::wstring& fileName);

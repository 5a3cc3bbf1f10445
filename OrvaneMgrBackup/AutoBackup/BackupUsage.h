#pragma once

#include <string>

// A usage record of the backup plug-in (channel "10000032", result "0", device type "PC",
// source "OrvaneMgr") for the account, queued through the service API; a count text goes to
// the record's operation count. An empty key records nothing; a refused record is logged.
// Any thread.
void RecordBackupUsage(const std::wstring& account, const std::wstring& key, const std::wstring& count = {});

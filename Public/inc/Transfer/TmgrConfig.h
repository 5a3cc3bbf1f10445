#pragma once

#include <string>

// An integer of section "TMGR" of config.ini in the program folder (the per-user copy
// first, plat/Ini.h), read anew on every call; def when the file or key is missing.
int ReadTmgrInt(const std::wstring& key, int def = 0);

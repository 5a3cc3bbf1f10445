/*
 * Joins the program folder with the ini lookup; an unknown folder gives def.
 */
#include "Transfer/TmgrConfig.h"

#include "Untils/Untils.h"
#include "plat/Ini.h"

int ReadTmgrInt(const std::wstring& key, int def) {
  std::wstring dir;
  if (!Untils::GetModuleDir(dir)) return def;
  return plat::IniGetInt(dir + L"/config.ini", L"TMGR", key, def);
}

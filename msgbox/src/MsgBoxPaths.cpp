/*
 * Builds the picture folder paths by appending fixed subfolders to the directory that
 * Untils::GetModuleDir stores.
 */
#include "MsgBoxPaths.h"

#include "Untils/Untils.h"

namespace {

std::wstring ProgramFolder() {
  std::wstring dir;
  Untils::GetModuleDir(dir);
  return dir;
}

}  // namespace

std::wstring GetMsgBoxImageDir() { return ProgramFolder() + L"/MsgBox/"; }

std::wstring BkImageDir() { return ProgramFolder() + L"/images/BkImage/"; }

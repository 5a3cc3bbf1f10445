#pragma once

#include <string>

// The folders and the installed configuration of the client as every user-interface
// deliverable finds them. Paths are wide text built with '/', without a trailing
// separator. Nothing here logs or throws; failures are the bool or empty result.
//
//   program folder  the folder of the running executable (not of a library)
//   data folder     the per-user data folder (plat::DataDir: $XDG_DATA_HOME/OrvaneMgr, or
//                   ORVANEMGR_HOME/data); the log folder is plat::LogDir inside it
namespace Untils {

// The program folder. false, with dir untouched, when it cannot be found.
bool GetModuleDir(std::wstring& dir);

// The data folder, created when missing (an existing folder is success); empty when it
// cannot be created.
std::wstring CreateUserDocDir();

// Sets dir to the data folder and creates every missing folder of it; the result of
// CreateDirPath.
bool GetUserDocDir(std::wstring& dir);

// Creates every missing folder of an absolute path, from the root down. A relative or
// empty path creates nothing and fails. A folder that cannot be made (for another reason
// than that it exists as a folder) ends the walk with false; folders made so far stay.
bool CreateDirPath(const std::wstring& path);

// One value of config.ini in the program folder (the per-user copy's value first, see
// plat/Ini.h), at most 1023 characters. false, with value untouched, when the value is
// missing or empty.
bool ReadConfigIni(const std::wstring& key, const std::wstring& section, std::wstring& value);

}  // namespace Untils

// Narrow text of the system's code page (UTF-8 here) as wide text.
std::wstring AnsiToWide(const std::string& text);

#pragma once

#include <map>
#include <string>

// The plug-in's account record: the signed-in account and the user's catalogue-ID prefix,
// set by CreateObject, read by the page. Made on first use and kept until the process
// ends. The host's user-interface thread only.
class CSessionInfo {
 public:
  static CSessionInfo& Get();

  std::wstring prefix;
  std::wstring account;
  std::map<std::wstring, std::wstring> values;  // not used by this plug-in
};

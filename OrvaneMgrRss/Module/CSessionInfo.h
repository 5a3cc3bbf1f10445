#pragma once

#include <map>
#include <string>

class IApplication;

// The plug-in's session record: the host interface the page's requests go through, two
// strings and a map that this plug-in leaves empty. Made on first use and kept until the
// process ends. The host's user-interface thread only.
class CSessionInfo {
 public:
  static CSessionInfo& Get();

  std::wstring prefix;
  std::wstring account;
  IApplication* host = nullptr;
  std::map<std::wstring, std::wstring> values;
};

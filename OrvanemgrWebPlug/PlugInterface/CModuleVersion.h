#pragma once

#include <string>

// The version of an installed program: the value "Version" of section "SDK" in the
// "sdkconfig.ini" beside it, which stands for the program's file version.
class CModuleVersion {
 public:
  // path is the program's full path.
  explicit CModuleVersion(const std::wstring& path);
  // Only "FileVersion" is known; empty for any other name or when the program has none.
  std::wstring GetValue(const std::wstring& name) const;

 private:
  std::wstring version_;
};

#pragma once

#include <string>

// The signed-in account's settings file "OrvaneSet.ini" as the sharing dialogs keep their
// recipient histories in it. Reads of a missing key, or without a usable account, give
// empty text; writes then do nothing. GUI thread.
class IShareSettings {
 public:
  virtual std::wstring ReadSetting(const std::wstring& section, const std::wstring& key) = 0;
  virtual void WriteSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value) = 0;

 protected:
  ~IShareSettings() = default;
};

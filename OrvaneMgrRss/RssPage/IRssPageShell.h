#pragma once

#include <string>

#include "plat/WinTypes.h"

// The page's message boxes and usage records. GUI thread.
class IRssPageShell {
 public:
  // The skinned box; its answer (1 for "确定").
  virtual int Box(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT buttons,
                  plat::UINT icon) = 0;
  // One usage data point of owner: key, and the value as its catalogue field.
  virtual void Usage(const std::wstring& owner, const std::wstring& key, const std::wstring& value) = 0;

 protected:
  ~IRssPageShell() = default;
};

// The client's: UMessageBox and RecordOprLogExAndXML (a failure only logged).
class RssPageShell final : public IRssPageShell {
 public:
  int Box(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT buttons,
          plat::UINT icon) override;
  void Usage(const std::wstring& owner, const std::wstring& key, const std::wstring& value) override;
};

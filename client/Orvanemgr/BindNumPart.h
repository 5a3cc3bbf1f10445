#pragma once

#include <string>

#include "BindNumDlg/IBindNumHost.h"

class COrvaneMgrApp;

// The bind-number prompt's road to the application: its skin and icon, config.ini and the
// browser. GUI thread only; the application outlives it.
class CBindNumPart final : public IBindNumHost {
 public:
  explicit CBindNumPart(COrvaneMgrApp& app) : app_(app) {}

  plat::skin::Skin* SkinObject() override;
  void SetAppIcon(plat::HWND window) override;
  std::wstring ReadConfigIni(const std::wstring& section, const std::wstring& key) override;
  bool OpenWebPage(const std::wstring& url) override;

 private:
  COrvaneMgrApp& app_;
};

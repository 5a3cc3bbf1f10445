#pragma once

#include "ErrorTexts/ErrorBox.h"

class IApplication;

namespace plat::skin {
class Skin;
}

// The module library's application object: one, made when the library loads (it fills the
// result-code maps and is the error boxes' host) and gone at process exit. Its members
// are set by CMyDocument::Init and read by the module's units; user-interface thread only.
class COrvaneMgrDocApp final : public IErrorBoxHost {
 public:
  COrvaneMgrDocApp();
  ~COrvaneMgrDocApp() override;
  COrvaneMgrDocApp(const COrvaneMgrDocApp&) = delete;
  COrvaneMgrDocApp& operator=(const COrvaneMgrDocApp&) = delete;

  bool& ErrorBoxShown() override { return m_bErrorBoxShown; }
  int ShowMessageBox(const ErrorBoxRequest& request) override;

  plat::skin::Skin* m_hSkin = nullptr;
  IApplication* m_pHost = nullptr;
  bool m_bErrorBoxShown = false;  // a plain flag: only the user-interface thread shows boxes
};

// The library's one application object.
COrvaneMgrDocApp& DocApp();

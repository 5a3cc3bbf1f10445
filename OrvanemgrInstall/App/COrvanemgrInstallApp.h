#pragma once

#include <string>
#include <vector>

// The installer program: opens the installer skin, runs the wizard over the program's
// install engine, closes the skin. Exit codes: 0 after a successful installation, 1 when
// the wizard ended otherwise (cancelled, declined, failed, no skin), 1010 from a hidden
// installation into an unusable folder (the wizard ends the process itself then).
class COrvanemgrInstallApp {
 public:
  explicit COrvanemgrInstallApp(std::vector<std::wstring> args) : args_(std::move(args)) {}
  // On the GUI thread, inside a plat::ui::Application.
  int InitInstance();

 private:
  std::vector<std::wstring> args_;
};

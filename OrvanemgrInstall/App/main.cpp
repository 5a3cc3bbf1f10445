// OrvanemgrInstall: the installer program (see COrvanemgrInstallApp).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "App/COrvanemgrInstallApp.h"
#include "Frame/CommandLine.h"
#include "Frame/Display.h"
#include "plat/Text.h"
#include "plat/ui/Application.h"

namespace {

constexpr int kNoWizard = 1;

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  // Skips argv[0], so args holds the switches alone.
  for (int i = 1; i < argc; ++i) args.push_back(plat::FromUtf8(argv[i]));
  // Without a display a hidden installation draws its windows offscreen; a visible one
  // cannot run.
  std::vector<char*> qtArgs(argv, argv + argc);
  // Writable arrays, because qtArgs holds char* and cannot take string literals.
  static char platformSwitch[] = "-platform";
  static char offscreen[] = "offscreen";
  // A platform already chosen through QT_QPA_PLATFORM is left as it is, even without a display.
  if (!HasDisplay() && std::getenv("QT_QPA_PLATFORM") == nullptr) {
    if (!CommandLine(args).Has(kOptSilent)) {
      std::fputs("OrvanemgrInstall: no display (DISPLAY, WAYLAND_DISPLAY) for the wizard; "
                 "/SLIENT installs without one\n",
                 stderr);
      return kNoWizard;
    }
    // Goes directly behind the program name, ahead of the user's own arguments.
    qtArgs.insert(qtArgs.begin() + 1, {platformSwitch, offscreen});
  }
  // Counted before the null is appended, so the count leaves it out, as with main's own argv. Both
  // variables are declared before application and so outlive it.
  int qtArgc = static_cast<int>(qtArgs.size());
  qtArgs.push_back(nullptr);
  plat::ui::Application application(qtArgc, qtArgs.data());
  return COrvanemgrInstallApp(std::move(args)).InitInstance();
}

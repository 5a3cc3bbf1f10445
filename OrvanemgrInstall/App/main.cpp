// OrvanemgrInstall: the installer program (see COrvanemgrInstallApp).
#include <vector>

#include "App/COrvanemgrInstallApp.h"
#include "plat/Text.h"
#include "plat/ui/Application.h"

int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(plat::FromUtf8(argv[i]));
  plat::ui::Application application(argc, argv);
  return COrvanemgrInstallApp(std::move(args)).InitInstance();
}

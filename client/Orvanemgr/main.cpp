// Orvanemgr: the main program of the client.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "App/COrvaneMgrApp.h"
#include "App/DesktopSession.h"
#include "ExceptionWatch/CrashFilter.h"
#include "ExceptionWatch/ExceptionWatch.h"
#include "Log/Log.h"
#include "Log/LogStart.h"
#include "OrvaneMsgBox.h"
#include "ProgramParts.h"
#include "QuorelSdk/SdkSetup.h"
#include "Tray/QtTrayBackend.h"
#include "plat/AllocatorArenas.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/ui/Application.h"
#include "plat/ui/MessageBinding.h"

namespace {

constexpr int kAccountLogin = 0;
constexpr int kManagerUserType = 1;
// The client's threads mostly wait; two arenas serve the few that allocate at once, and
// keep the memory freed over a long session in two pools instead of one per thread.
constexpr int kAllocatorArenas = 2;

bool SetUpService() {
  const std::wstring logDir = plat::FromUtf8(plat::LogDir());
  tagSdkInitParam param{logDir.c_str(), kAccountLogin, nullptr, 0, kManagerUserType, nullptr};
  return InitEx(&param);
}

std::wstring ClientVersion() {
  const tagConfigParam* config = GetSdkConfig();
  return config == nullptr ? std::wstring() : config->Version;
}

// The GUI thread ends with the static destructors (the log writes what it holds); another
// thread ends the process at once, since the GUI thread may hang.
void EndProcess() {
  if (plat::ui::IsGuiThread()) std::exit(0);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  plat::LimitAllocatorArenas(kAllocatorArenas);
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(plat::FromUtf8(argv[i]));
  const bool logStarted = StartDeliverableLog(*CLog::GetInstance(), L"MgrUI.log") == 0;

  plat::ui::Application* ui = nullptr;
  AppEnv env;
  env.programDir = plat::ProgramDir();
  env.programPath = plat::JoinPath(env.programDir, "Orvanemgr");
  env.args = args;
  env.runLoop = [&ui] { return ui->Run(); };
  env.endProcess = &EndProcess;
  env.stopService = [] { StopAllInstance(); };
  env.spawn = [](const plat::SpawnRequest& request) {
    pid_t pid = 0;
    return plat::Spawn(request, &pid);
  };
  env.findProcess = [](const std::string& name) { return FindProcessByName(name); };
  env.startWork = &CQtTrayBackend::ConnectSessionBus;

  CProgramParts parts;
  auto app = std::make_unique<COrvaneMgrApp>(std::move(env), parts);
  if (logStarted && !app->PrepareStart(&DesktopSessionReady)) return 0;

  plat::ui::Application application(argc, argv);
  ui = &application;
  if (!logStarted) {
    UMessageBox(nullptr, L"初始化日志失败，请重新启动程序。", L"提示", 1, 0, 0, 0, nullptr, nullptr);
    return 0;
  }
  CExceptionWatch watch(plat::FromUtf8(plat::LogDir()));
  InstallCrashFilter();
  SetUpService();
  app->SetVersionText(ClientVersion());
  app->InitInstance();
  return 0;
}

#pragma once

#include <memory>

#include "App/AppParts.h"

class ILoginHost;

// The program's parts of the application. Where a part's window is not built yet, a
// stand-in logs what the application asked of it and answers as a missing window would.
class CProgramParts final : public IAppPartsFactory {
 public:
  std::unique_ptr<IAppIpc> MakeIpc(COrvaneMgrApp& app) override;
  std::unique_ptr<IAppTray> MakeTray(COrvaneMgrApp& app) override;
  std::unique_ptr<IAppDialogs> MakeDialogs(COrvaneMgrApp& app) override;
  std::unique_ptr<IAppLoginDialog> MakeLoginDialog(COrvaneMgrApp& app) override;
  std::unique_ptr<IAppMainWindow> MakeMainWindow(COrvaneMgrApp& app) override;
  std::unique_ptr<IAppLock> MakeLock(COrvaneMgrApp& app) override;
  CProgramParts();
  ~CProgramParts() override;

 private:
  std::unique_ptr<ILoginHost> loginHost_;  // the log-in windows' view of the application
};

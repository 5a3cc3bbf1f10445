/*
 * Takes the installer from opening the skin to the exit code, with the engine's after-package step
 * set before the wizard can start a run.
 */
#include "App/COrvanemgrInstallApp.h"

#include <QMessageBox>
#include <QString>

#include "Engine/CInterface.h"
#include "Frame/CommandLine.h"
#include "Integration/DesktopIntegration.h"
#include "Wizard/COrvanemgrInstallDlg.h"
#include "plat/skin/SkinKit.h"

namespace {

constexpr int kNotInstalled = 1;

void ShowPlainError() {
  QMessageBox box(QMessageBox::Critical, QString::fromStdWString(COrvanemgrInstallDlg::kCaption),
                  QString::fromStdWString(L"初始化安装错误。"));
  box.exec();
}

}  // namespace

int COrvanemgrInstallApp::InitInstance() {
  plat::skin::Skin* skin = plat::skin::_OpenSkinW(L"InstallSkin\\InstallSkin.dui", L"InstallSkin\\Default.skn");
  if (skin == nullptr) {
    ShowPlainError();
    return kNotInstalled;
  }
  CInterface& engine = CInterface::GetInstance();
  // Runs on the engine's watch thread once the package has ended with 0; a false result turns the
  // run into a failure.
  engine.SetAfterPackage([&engine](const std::string& dir, const std::string& log) {
    std::wstring version;
    engine.GetPackageVersion(version);
    return RegisterInstallation(dir, version, log, DefaultIntegrationPaths());
  });
  bool succeeded = false;
  {
    // The inner block destroys the wizard, which was built with the skin, before _FreeSkin runs.
    COrvanemgrInstallDlg wizard(skin, engine, CommandLine(args_));
    wizard.DoModal();
    succeeded = wizard.Succeeded();
  }
  plat::skin::_FreeSkin();
  return succeeded ? 0 : kNotInstalled;
}

/*
 * Each method forwards one question to the object that can answer it and stores no answer here,
 * with a fixed fallback where a source is absent.
 */
#include "Transport/TransferWindow/CTransferTipHost.h"

#include <QGuiApplication>
#include <QScreen>

#include "Account/CLockSettings.h"
#include "PlugInContract/IApplication.h"
#include "Untils/Untils.h"

namespace {

constexpr int kIsUiLocked = 1254;

}  // namespace

CTransferTipHost::CTransferTipHost(IApplication* host, plat::skin::Skin* skin, ISettingsSession& session,
                                   CLockSettings* lock)
    : host_(host), skin_(skin), settings_(session), lock_(lock) {}

bool CTransferTipHost::IsUiLocked() { return host_ != nullptr && host_->CustomMessage(kIsUiLocked, 0, 0) == 1; }

bool CTransferTipHost::TransferTipsOn() { return settings_.GetTransferTips(); }

std::wstring CTransferTipHost::ProgramDir() {
  std::wstring dir;
  // A failed lookup gives an empty string, whatever was left in dir.
  return Untils::GetModuleDir(dir) ? dir : std::wstring();
}

bool CTransferTipHost::WorkArea(plat::ui::RECT& area) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  const QRect work = screen->availableGeometry();
  // QRect's right() and bottom() name the last pixel inside, while RECT edges lie one past it: a
  // 1920 pixel wide area at 0 gives 1919 + 1 = 1920.
  area = plat::ui::RECT{work.left(), work.top(), work.right() + 1, work.bottom() + 1};
  return true;
}

void CTransferTipHost::ClearRememberedPassword() {
  if (lock_ != nullptr) lock_->ClearRememberedPassword();
}

/*
 * Builds the rows of the tray menu as plain data, without showing anything. There is one builder
 * each for the logged-out, locked and normal case, and the caller picks among them. The pictures
 * are looked up in the skin beforehand and passed in as an array, and the row ids are the ones
 * RunTrayCommand later receives.
 */
#include "Tray/TrayMenuItems.h"

#include "Tray/TrayCodes.h"
#include "plat/skin/SkinTypes.h"

namespace {

// Must keep the order of TrayMenuImage, whose values index the loaded array: Set is 4 and finds
// "TrayMenu_SetImage".
constexpr const wchar_t* kImageNames[kTrayMenuImageCount] = {
    L"TrayMenu_BeginAllTaskImage", L"TrayMenu_PauseTaskImage", L"TrayMenu_OpenTransMgrImage",
    L"TrayMenu_OpenWebImage",      L"TrayMenu_SetImage",       L"TrayMenu_HelpImage",
    L"TrayMenu_UpgradeImage",      L"TrayMenu_LogoutImage",    L"TrayMenu_QuitImage",
};

MenuItem Row(int id, const wchar_t* text, plat::skin::ISkinObjResBase* image = nullptr) {
  MenuItem item;
  item.id = id;
  item.text = text;
  item.image = image;
  return item;
}

MenuItem Separator(int id) {
  MenuItem item;
  item.type = 1;
  item.id = id;
  return item;
}

plat::skin::ISkinObjResBase* Image(const TrayMenuImages& images, TrayMenuImage which) {
  return images[static_cast<int>(which)];
}

void AddModuleRows(const TrayMenuState& state, const TrayMenuImages& images, std::vector<MenuItem>& rows) {
  using I = TrayMenuImage;
  // The row offers the opposite of the present condition, yet both texts carry the same id, so the
  // module decides whether to start or pause.
  MenuItem startPause = state.allTasksPaused != 0
                            ? Row(tray::kCmdStartPauseAll, L"开始全部任务", Image(images, I::BeginAllTask))
                            : Row(tray::kCmdStartPauseAll, L"暂停全部任务", Image(images, I::PauseTask));
  startPause.enabled = state.pauseStartEnabled;
  rows.push_back(startPause);
  rows.push_back(Row(tray::kCmdTransferRecords, L"查看传输记录", Image(images, I::OpenTransMgr)));
  rows.push_back(Row(tray::kCmdAutoShutdown, L"传输完成自动关机"));
  rows.push_back(Separator(tray::kCmdSeparator1));
  rows.push_back(Row(tray::kCmdOpenWeb, L"打开Tessaly网页版", Image(images, I::OpenWeb)));
  rows.push_back(Separator(tray::kCmdSeparator2));
  // The text names what a click will do, matching the command, which inverts the shown flag.
  rows.push_back(Row(tray::kCmdFloatWindow, state.floatShown ? L"隐藏悬浮窗" : L"显示悬浮窗"));
  rows.push_back(Row(tray::kCmdSettings, L"设置", Image(images, I::Set)));
  // This row just opens its submenu; the three sub-rows carry the ids that have commands.
  MenuItem help = Row(tray::kCmdHelp, L"帮助", Image(images, I::Help));
  help.subItems = {Row(tray::kCmdHelpPage, L"使用帮助"), Row(tray::kCmdAbout, L"关于"),
                   Row(tray::kCmdFeedback, L"问题反馈")};
  rows.push_back(help);
  MenuItem upgrade = Row(tray::kCmdUpgrade, L"在线升级", Image(images, I::Upgrade));
  // Disabled while a version check is running, so that a second one cannot be started from here.
  upgrade.enabled = state.versionCheckRunning ? 0 : 1;
  // Badge 1 marks the row as new; 0 and 2 do not.
  upgrade.newBadge = state.upgradeBadge == tray::kBadgeNew ? 1 : 0;
  rows.push_back(upgrade);
  rows.push_back(Separator(tray::kCmdSeparator3));
  rows.push_back(Row(tray::kCmdSwitchAccount, L"切换帐号", Image(images, I::Logout)));
  rows.push_back(Row(tray::kCmdExit, L"退出", Image(images, I::Quit)));
}

}  // namespace

TrayMenuImages LoadTrayMenuImages(plat::skin::Skin* skin) {
  // The braces set each pointer to null, which is the result for a missing skin.
  TrayMenuImages images{};
  if (skin == nullptr) return images;
  for (int i = 0; i < kTrayMenuImageCount; ++i) images[i] = skin->GetResource(plat::skin::DUI_RES_IMAGE, kImageNames[i]);
  return images;
}

std::vector<MenuItem> FullTrayMenu(const TrayMenuState& state, const TrayMenuImages& images) {
  std::vector<MenuItem> rows;
  const int kind = state.kind;
  // A request from the main window's button (kind 2) gets no row for opening that window. Without
  // the module its list is therefore empty.
  if (kind == tray::kMenuFromTray || kind == tray::kMenuFromFloat || kind == tray::kMenuKind5) {
    rows.push_back(Row(tray::kCmdOpenMain, L"打开Tessaly管家"));
  }
  if (state.moduleLoaded) AddModuleRows(state, images, rows);
  return rows;
}

std::vector<MenuItem> LockedTrayMenu(const TrayMenuImages& images) {
  // The unlock row borrows the upgrade picture, as the image set has none of its own for it.
  return {Row(tray::kCmdUnlock, L"解除锁定", Image(images, TrayMenuImage::Upgrade)),
          Row(tray::kCmdExit, L"退出", Image(images, TrayMenuImage::Quit))};
}

std::vector<MenuItem> LoginTrayMenu(int trayState) {
  // State 4 reads as logging in, and any other state as waiting for log-in. The row is information
  // only, hence disabled below.
  MenuItem state = Row(tray::kCmdLoginState, trayState == tray::kStateLoggingIn ? L"正在登录" : L"正在等待登录");
  state.lineBelow = 1;
  state.enabled = 0;
  MenuItem about = Row(tray::kCmdLoginAbout, L"关于");
  about.lineBelow = 1;
  return {state, Row(tray::kCmdRelogin, L"重新登录"), about, Row(tray::kCmdExit, L"退出")};
}

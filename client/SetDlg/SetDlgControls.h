/*
 * Holds the pointers through which the dialog reaches its controls; a default-constructed set is
 * all null, which is how the dialog clears it when the form goes.
 */
#pragma once

#include "plat/skin/SkinKit.h"

// The controls of the form "SettingsDUI" that the settings dialog uses; the form owns them.
struct SetDlgControls {
  plat::skin::CtrlBase* closeBtn = nullptr;
  plat::skin::CtrlBase* okBtn = nullptr;
  plat::skin::CtrlBase* cancelBtn = nullptr;
  // tab[i] and panel[i] belong together: selecting a tab shows the panel of the same index.
  plat::skin::CtrlBase* tab[3] = {};
  plat::skin::CtrlBase* panel[3] = {};
  plat::skin::CtrlBase* accountType = nullptr;
  plat::skin::CtrlBase* userLevel = nullptr;
  plat::skin::CtrlBase* changePwd = nullptr;
  plat::skin::CtrlBase* updateAccount = nullptr;
  plat::skin::CtrlBase* spaceUsed = nullptr;
  plat::skin::CtrlBase* autoRun = nullptr;
  plat::skin::CtrlBase* suspension = nullptr;
  plat::skin::CtrlBase* cachePath = nullptr;
  plat::skin::CtrlBase* changePath = nullptr;
  plat::skin::CtrlBase* loginTip = nullptr;
  plat::skin::CtrlBase* loginNoTip = nullptr;
  plat::skin::CtrlBase* transferTips = nullptr;
  plat::skin::CtrlBase* backupPhoto = nullptr;
  // This and hotkey are bound outside the name table.
  plat::skin::CtrlBase* safe = nullptr;
  plat::skin::CtrlBase* hotkey = nullptr;
};

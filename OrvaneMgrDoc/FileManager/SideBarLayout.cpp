/*
 * Moves the left edge of the file view's placeholder to one side of the side bar or the other.
 */
#include "FileManager/SideBarLayout.h"

#include "mfcctrl/Skin/SkinRoutines.h"

using plat::skin::DuiRect;

int FileViewLeft(const DuiRect& sideBar, bool sideBarShown) { return sideBarShown ? sideBar.right : sideBar.left; }

void FollowSideBar(const DocControls& controls) {
  plat::skin::CtrlBase* holder = controls[DocCtrl::ListViewHolder];
  plat::skin::CtrlBase* sideBar = controls[DocCtrl::SideBarForm];
  if (holder == nullptr || sideBar == nullptr) return;
  // Starts from the present rectangle so that only left changes: a side bar from 0 to 200 gives
  // 200 or 0.
  DuiRect place = GetDuiCtrlObject(holder);
  place.left = FileViewLeft(GetDuiCtrlObject(sideBar), controls.IsChecked(DocCtrl::SideBarCheck));
  SetDuiCtrlRect(holder, place);
}

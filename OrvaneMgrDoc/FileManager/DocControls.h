#pragma once

#include <array>

#include "plat/skin/ISkinObjResBase.h"
#include "plat/skin/SkinTypes.h"

// The named controls of the file-manager window's form, found once after the form loaded.
enum class DocCtrl {
  ListViewHolder,
  BackAddr,
  ForwardAddr,
  HomePage,
  Update,
  Trans,
  SearchEdit,
  Search,
  ToolForm,
  AddressForm,
  OutLinkToolForm,
  OutLinkAddressForm,
  UpLoad,
  NewFolder,
  DownLoad,
  ShareFile,
  ShareLink,
  More,
  ViewChange,
  SortChange,
  CheckShareLink,
  CancelShareLink,
  CopyShareLink,
  OutLinkHomePage,
  OutLinkUpdate,
  SideBarCheck,
  SideBarForm,
  AllFileRadio,
  PicRadio,
  VideoRadio,
  MusicRadio,
  DocRadio,
  OtherRadio,
  OutLinkRadio,
  ChooseCount,
  FileName,
  FileFormat,
  FileSize,
  FileChangeTime,
  PreviewLogo,
  NetBreak,
  NetBreakLogo,
  TranStateLogo,
  TransInfo,
  UpLoadAnimate,
  DownloadAnimate,
  Count
};

// The handles of one form, null where the form lacks a name. GUI thread only.
class DocControls {
 public:
  static const wchar_t* Name(DocCtrl which);

  // Looks every name up in the form (at any depth); the number of names it lacked.
  int Bind(plat::skin::ISkinObjResBase* form);

  plat::skin::CtrlBase* operator[](DocCtrl which) const { return handles_[static_cast<int>(which)]; }

  // Each skips a missing control.
  void Show(DocCtrl which, bool visible) const;
  void Enable(DocCtrl which, bool enabled) const;
  void Check(DocCtrl which, bool checked) const;
  bool IsChecked(DocCtrl which) const;
  bool IsVisible(DocCtrl which) const;
  bool IsEnabled(DocCtrl which) const;
  bool HasFocus(DocCtrl which) const;

 private:
  std::array<plat::skin::CtrlBase*, static_cast<int>(DocCtrl::Count)> handles_{};
};

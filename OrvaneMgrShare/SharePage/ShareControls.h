#pragma once

#include <array>
#include <string>

#include "plat/skin/ISkinObjResBase.h"
#include "plat/skin/SkinTypes.h"

// The named elements of the share page's form "ShareDUI".
enum class ShareCtrl {
  ListViewHolder,
  ReceiveRadio,
  SentRadio,
  ViewChange,
  ChangeToSave,
  DownLoad,
  ExitShare,
  ManageMember,
  CancelShare,
  BackAddr,
  ForwardAddr,
  HomePage,
  Update,
  UpLoad,
  NewFolder,
  FromCloud,
  ChooseCount,
  FileName,
  FileFormat,
  FileSize,
  FileChangeTime,
  PreviewLogo,
  TransInfo,
  UpLoadAnimate,
  DownloadAnimate,
  Trans,
  TranStateLogo,
  NewRecNum,
  NewRecDoubleNum,
  SortChange,
  Count
};

// The handles of the form's elements, null where the form lacks a name; each operation
// skips a missing element. GUI thread only.
class ShareControls {
 public:
  static const wchar_t* Name(ShareCtrl which);
  // Looks every name up in the form; the number it lacked.
  int Bind(plat::skin::ISkinObjResBase* form);

  plat::skin::CtrlBase* operator[](ShareCtrl which) const { return handles_[static_cast<int>(which)]; }
  // The element whose handle that is; Count for none.
  ShareCtrl Find(const plat::skin::CtrlBase* control) const;

  void Show(ShareCtrl which, bool visible) const;
  void Enable(ShareCtrl which, bool enabled) const;
  void Check(ShareCtrl which, bool checked) const;
  void SetText(ShareCtrl which, const std::wstring& text) const;
  bool IsVisible(ShareCtrl which) const;
  // Moves the element to [left, right) in its container, keeping its top and bottom.
  void PlaceX(ShareCtrl which, int left, int right) const;
  int Left(ShareCtrl which) const;

 private:
  std::array<plat::skin::CtrlBase*, static_cast<int>(ShareCtrl::Count)> handles_{};
};

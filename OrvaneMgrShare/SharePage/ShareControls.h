#pragma once

#include <string>

#include "mfcctrl/Skin/FormControls.h"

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

// The named elements of the form, by ShareCtrl; each operation skips a missing element.
// GUI thread only.
class ShareControls {
 public:
  ShareControls();
  static const wchar_t* Name(ShareCtrl which);
  // Looks every name up in the form; the number it lacked.
  int Bind(plat::skin::ISkinObjResBase* form) { return table_.Bind(form); }

  plat::skin::CtrlBase* operator[](ShareCtrl which) const { return table_.At(Index(which)); }
  // The element whose handle that is; Count for none.
  ShareCtrl Find(const plat::skin::CtrlBase* control) const;

  void Show(ShareCtrl which, bool visible) const { table_.Show(Index(which), visible); }
  void Enable(ShareCtrl which, bool enabled) const { table_.Enable(Index(which), enabled); }
  void Check(ShareCtrl which, bool checked) const { table_.Check(Index(which), checked); }
  void SetText(ShareCtrl which, const std::wstring& text) const { table_.SetText(Index(which), text); }
  bool IsVisible(ShareCtrl which) const { return table_.IsVisible(Index(which)); }
  // Moves the element to [left, right) in its container, keeping its top and bottom.
  void PlaceX(ShareCtrl which, int left, int right) const { table_.PlaceX(Index(which), left, right); }
  int Left(ShareCtrl which) const { return table_.Left(Index(which)); }

 private:
  static int Index(ShareCtrl which) { return static_cast<int>(which); }

  FormControls table_;
};

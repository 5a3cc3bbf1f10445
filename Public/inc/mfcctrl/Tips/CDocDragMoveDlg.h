#pragma once

#include <string>

#include "mfcctrl/DragDrop/IMoveLabel.h"
#include "mfcctrl/Tips/TipTextMetrics.h"
#include "plat/ui/Dialog.h"

namespace plat::skin {
class Skin;
class ISkinObjResBase;
struct CtrlBase;
}  // namespace plat::skin

// The label that follows the mouse while items are dragged over a file view: "移动到" and
// the folder under the mouse for the view's own items, "复制到" and the current folder for
// files from outside. Its face is the skin form "DragMoveDUI"; without the skin or one of
// its elements the window is not made and the label does nothing. It never takes the focus.
//
// The statics' widths follow their texts as measured by the metrics (by default in the
// form's font). GUI thread only; the skin outlives the label.
class CDocDragMoveDlg : public plat::ui::Dialog, public IMoveLabel {
 public:
  static constexpr int kCursorDx = 20;
  static constexpr int kCursorDy = 16;

  explicit CDocDragMoveDlg(plat::skin::Skin* skin, ITipTextMetrics* metrics = nullptr);
  ~CDocDragMoveDlg() override;
  CDocDragMoveDlg(const CDocDragMoveDlg&) = delete;
  CDocDragMoveDlg& operator=(const CDocDragMoveDlg&) = delete;

  // The hidden label without parent; FALSE without the skin or one of the form's elements.
  plat::BOOL Create();
  // The view whose client coordinates MoveToCursor takes.
  void SetOwnerView(plat::HWND view) { owner_ = view; }

  void SetMode(int mode) override { mode_ = mode; }
  void SetTargetName(const std::wstring& name) override { name_ = name; }
  // Rebuilds the row with the verb, the name and the guide picture, sizes the window to
  // them and shows it without activation.
  void Refresh() override;
  // Places the label, keeping its size, 20 pixels right of and 16 below the point; near
  // the work area's right or bottom edge it goes left of or above the point instead.
  void MoveToCursor(int x, int y) override;
  void Hide() override;

  int GetTagWidth() const { return tagWidth_; }

 protected:
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  // The verb's width and the name's width as the row's statics are sized to them.
  int SizeStatic(plat::skin::CtrlBase* control, const std::wstring& text, int left);
  void Place();

  plat::skin::Skin* skin_;
  DCTipTextMetrics fontMetrics_;
  ITipTextMetrics& metrics_;
  plat::skin::CtrlBase* list_ = nullptr;
  plat::skin::ISkinObjResBase* guide_ = nullptr;
  plat::HWND owner_ = nullptr;
  plat::POINT cursor_{};  // the last cursor point, on the screen
  bool placed_ = false;
  int mode_ = kModeMove;
  int tagWidth_ = 0;
  std::wstring name_;
};

// The plug-in's one label: made hidden on the first call with the skin and kept until
// FreeDragMoveLabel. Its window may be missing (see CDocDragMoveDlg). GUI thread only.
CDocDragMoveDlg& GetDragMoveLabel(plat::skin::Skin* skin);
// Destroys the label, before the plug-in's skin and application go.
void FreeDragMoveLabel();

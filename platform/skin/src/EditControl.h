#pragma once

#include <memory>

#include "Control.h"
#include "EditBinding.h"

namespace plat::skin {

// An edit: the element draws background and border, a real edit widget on the form's
// surface takes the text and reports WM_DUI_EDITCHANGE (lParam DUI_EDIT_*),
// WM_DUI_EDITSETFOCUS and WM_DUI_EDITKILLFOCUS with the element's handle.
class EditControl final : public Control {
 public:
  explicit EditControl(ControlKind kind) : Control(kind) {}
  ~EditControl() override;

  EditOptions& Options() { return options_; }

  void Realize(QWidget* surface) override;
  void SyncWidget() override;
  std::wstring Text() const override;
  void SetText(const std::wstring& text) override;

  void SetTip(const std::wstring& tip);
  // index 0 to 3 (EditAction); others are ignored.
  void SetMenuText(int index, const std::wstring& text);

  // Gives the widget the keyboard focus; from Tab (byTab) with its text selected.
  void Focus(bool byTab = false);
  bool HasFocus() const;
  QWidget* Widget() const { return binding_ ? binding_->Widget() : nullptr; }

 protected:
  EditControl(const EditControl& other) : Control(other), options_(other.options_) {}
  std::unique_ptr<Control> CloneSelf() const override;
  void Paint(QPainter& painter) const override;

 private:
  void Report(UINT message, LPARAM lParam);

  EditOptions options_;
  std::unique_ptr<EditBinding> binding_;
};

}  // namespace plat::skin

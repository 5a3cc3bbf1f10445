/*
 * Ties a control to the window object it owns, keeping window_ and hwnd_ in step: both are set
 * after a successful creation and both cleared on destruction.
 */
#include "mfcctrl/UICtrlBase.h"

#include "mfcctrl/UICtrlWindow.h"

namespace DUI2014 {

namespace {

constexpr wchar_t kClassName[] = L"UICtrlBaseClass";

}  // namespace

UICtrlBase::UICtrlBase() = default;

UICtrlBase::~UICtrlBase() { DestroyControlWindow(); }

plat::BOOL UICtrlBase::Create(plat::HWND parent, int left, int top, int right, int bottom) {
  return CreateControlWindow(0, L"", style_, plat::ui::RECT{left, top, right, bottom}, parent);
}

int UICtrlBase::HandleMessage(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return 0; }

plat::BOOL UICtrlBase::CreateControlWindow(plat::DWORD exStyle, const std::wstring& title, plat::DWORD style,
                                           const plat::ui::RECT& rect, plat::HWND parent) {
  if (window_) return plat::FALSE;
  auto window = std::make_unique<UICtrlWindow>(*this);
  if (!window->CreateEx(exStyle, kClassName, title, style, rect, parent)) return plat::FALSE;
  window_ = std::move(window);
  // Set only once CreateEx has returned; a HandleMessage running during creation must use its hwnd
  // argument.
  hwnd_ = window_->GetSafeHwnd();
  return plat::TRUE;
}

void UICtrlBase::DestroyControlWindow() {
  // hwnd_ is cleared second, so handlers running during destruction can still use it.
  window_.reset();
  hwnd_ = nullptr;
}

}  // namespace DUI2014

#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "plat/WinTypes.h"

namespace plat::skin {
class Skin;
class IUIFormObj;
struct CtrlBase;
}  // namespace plat::skin

// A tab's address bar as the page drives it: crumbs and a history whose entries carry the
// folder id, its name and a tag (the public account's id; empty for the roots). GUI thread.
class IRssAddrBar {
 public:
  virtual void BindControls(plat::skin::Skin* skin, plat::skin::IUIFormObj* form) = 0;
  // The bar of tab (0 centre, 1 mine) with its root; the page window receives its
  // WM_ADDR_SELECT records.
  virtual void Init(plat::HWND page, const std::wstring& rootId, const std::wstring& rootName, int tab) = 0;
  // True when the click was the bar's.
  virtual bool OnClick(plat::skin::CtrlBase* control) = 0;
  virtual void HideDropList() = 0;
  virtual void ResetArrows() = 0;
  virtual void OnDropListClosed() = 0;
  virtual void OnSize() = 0;
  virtual void Refresh() = 0;
  virtual void HideAllCrumbs() = 0;

  virtual bool CanGoBack() const = 0;
  virtual bool CanGoForward() const = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual std::wstring GetBackTag() const = 0;
  virtual std::wstring GetForwardTag() const = 0;
  virtual std::wstring GetForwardFolder() const = 0;

  virtual std::wstring GetCurrentFolder() const = 0;
  virtual std::wstring GetCurrentName() const = 0;
  virtual std::wstring GetCurrentTag() const = 0;
  virtual void SetCurrentFolder(const std::wstring& id) = 0;
  virtual void SetCurrentName(const std::wstring& name) = 0;
  virtual void SetCurrentTag(const std::wstring& tag) = 0;
  // Records the current folder, name and tag in the history.
  virtual void Navigate() = 0;
  virtual void ResetHistory() = 0;
  virtual void RemoveTagFromHistory(const std::wstring& tag) = 0;

 protected:
  ~IRssAddrBar() = default;
};

#pragma once

#include <functional>
#include <string>

#include "ShareDialogs/CUserTreeCtrl.h"
#include "plat/ui/Window.h"

class CAddress;
class IShareSettings;

// The contact pop-up: a borderless child window of a sharing dialog, framed by a grey line,
// holding the contact tree. Its owner places, shows and hides it. GUI thread.
class CShareFriendDlg final : public plat::ui::Window {
 public:
  // notice shows the tree's limit notices.
  explicit CShareFriendDlg(std::function<void(const std::wstring&)> notice) : tree_(std::move(notice)) {}
  ~CShareFriendDlg() override { DestroyWindow(); }

  // Creates the pop-up hidden over parent at rect (parent's client coordinates), its tree
  // telling owner in mode (0 sharing members, 1 link recipients).
  bool Create(plat::HWND parent, const plat::ui::RECT& rect, plat::HWND owner, int mode);
  CUserTreeCtrl& Tree() { return tree_; }

  // Rebuilds the tree: the frequent contacts of the contact history (section
  // "CONTACT_HISTORY"), then the contact list's rows.
  void FillContacts(const CAddress& address, IShareSettings& settings);
  // The tree's loading animation off, then FillContacts.
  void LoadingDone(const CAddress& address, IShareSettings& settings);

 protected:
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnPaint(plat::ui::DC& dc) override;

 private:
  CUserTreeCtrl tree_;
};

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Contacts/ContactRecords.h"
#include "plat/ui/Image.h"
#include "plat/ui/Window.h"

// Messages of the contact tree to its owner window.
inline constexpr plat::UINT WM_CONTACT_CHECK = 1912;     // posted; wParam 1 ticked / 0 unticked,
                                                          // lParam a heap copy of the row's record
                                                          // (tagContactItem*), which the owner frees
inline constexpr plat::UINT WM_MEMBER_COUNT = 1913;      // sent; wParam int* for the member count
inline constexpr plat::UINT WM_RECIPIENT_COUNT = 1914;   // sent; wParam int* for the recipient count

// Row kinds of the tree besides the contact list's 1 (contact) and 2 (group).
inline constexpr int kRowSpacer = 0;
inline constexpr int kRowContact = 1;
inline constexpr int kRowGroup = 2;
inline constexpr int kRowHeader = 3;
inline constexpr int kRowFrequent = 4;

// The owner-drawn tree of check boxes of the contact pop-up: the frequent contacts under
// their header, then the contact list's groups with their contacts (or the contacts alone).
// A click ticks or unticks a row, enforcing the owner's limit (mode 0: 200 sharing members
// counted with WM_MEMBER_COUNT; mode 1: 50 link recipients counted with
// WM_RECIPIENT_COUNT), and tells the owner. Rows are 25 pixels high. GUI thread; a child
// window of the pop-up.
class CUserTreeCtrl final : public plat::ui::Window {
 public:
  static constexpr int kRowHeight = 25;

  // notice: shows a limit notice over the tree.
  CUserTreeCtrl(std::function<void(const std::wstring&)> notice);
  ~CUserTreeCtrl() override;

  bool Create(plat::HWND parent, const plat::ui::RECT& rect);
  void SetOwner(plat::HWND owner) { owner_ = owner; }
  void SetMode(int mode) { mode_ = mode; }
  // The loading animation (timer 1, every 100 ms) on or off.
  void SetLoading(bool on);
  bool Loading() const { return loading_; }
  // The contact list's last load failed: the notice replaces the empty-list picture.
  void SetLoadFailed(bool failed) { loadFailed_ = failed; }
  // Contacts are indented under their groups.
  void SetShowGroups(bool groups) { showGroups_ = groups; }

  // Deletes all rows.
  void Clear();
  // Appends a row: a group (kind 2) at the root, becoming the current group; a contact
  // (kind 1) under the current group, or at the root before any group; any other kind at the
  // root.
  void AddRow(const tagContactItem& item);
  void Repaint();

  // Ticks or unticks the first contact row of the record's group and number (and updates
  // its group), without telling the owner.
  void SetContactCheck(const tagContactItem& item, bool checked);
  // Ticks or unticks every frequent row of the record's number, without telling the owner.
  void SetFrequentCheck(const tagContactItem& item, bool checked);

  // For tests: whether the first row of that kind, group and number is ticked; the client
  // rectangle of that row while it is shown (empty otherwise).
  bool IsChecked(int kind, int groupId, const std::wstring& number) const;
  plat::ui::RECT RowRect(int kind, int groupId, const std::wstring& number) const;

 protected:
  void OnPaint(plat::ui::DC& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  plat::BOOL OnMouseWheel(plat::UINT flags, short delta, plat::POINT screenPoint) override;
  void OnTimer(plat::UINT_PTR id) override;

 private:
  struct Row {
    tagContactItem item;
    bool checked = false;
    bool expanded = true;
    std::vector<Row> children;
  };
  struct Shown {
    Row* row;
    Row* group;  // the row's group; null at the root
  };

  std::vector<Shown> ShownRows() const;
  int ClientHeight() const;
  void ScrollBy(int pixels);
  void Click(const Shown& shown, plat::POINT point, int top);
  void ClickGroup(Row& group, bool onBox);
  void ClickContact(const Shown& shown);
  void ClickFrequent(Row& row);
  bool LimitReached(int adding);
  void Tell(const Row& row);
  static void SetRowCheck(Row& row, Row* group, bool checked);
  static bool BoxHit(plat::POINT point, int left, int top);
  void PaintRow(plat::ui::DC& dc, const Shown& shown, const plat::ui::RECT& rect);
  void PaintEmpty(plat::ui::DC& dc, const plat::ui::RECT& client);
  void LoadImages();

  std::function<void(const std::wstring&)> notice_;
  plat::HWND owner_ = nullptr;
  int mode_ = 0;
  bool loading_ = false;
  int frame_ = 0;
  bool loadFailed_ = false;
  bool showGroups_ = true;
  std::vector<Row> roots_;
  int currentGroup_ = -1;  // index in roots_
  int scroll_ = 0;          // pixels
  const tagContactItem* hovered_ = nullptr;
  const tagContactItem* selected_ = nullptr;
  struct Images;
  std::unique_ptr<Images> images_;
};

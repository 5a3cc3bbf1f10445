#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ListCtrlBase/CListCtrlBase.h"
#include "Records/BackupDirNotify.h"
#include "mfcctrl/UIToolTip.h"
#include "mfcctrl/ViewWnd/LoadingPicture.h"
#include "plat/ui/Image.h"

class IBkCommand;
class IBkListHost;

// The backup dialog's folder list: a row per bound folder in the order the engine's replies
// added them ("名称", "最近备份时间", "状态"), and below a folder that partly failed, once
// expanded, a row per failed file. The state column shows an icon (two animated), the state
// text and, under the pointer, the row's buttons; clicks go to the dialog's IBkCommand. The
// summary of all folders goes to the host whenever it changes. Fed only by the dialog
// (AddItem, UpdateItem, RemoveItem), which hands over the engine's records. GUI thread.
class CBkListCtrl final : public CListCtrlBase {
 public:
  static constexpr plat::UINT_PTR kBackupTimer = 1011;
  static constexpr plat::UINT_PTR kSearchTimer = 1012;
  static constexpr plat::UINT kAnimationMs = 300;
  static constexpr int kExpandLimitX = 450;

  struct FailRow {
    BackupFailItem item;
    plat::ui::RECT nameRect;  // in content coordinates; empty until painted
  };
  struct DirRow {
    tagBackupDirNotify dir;
    plat::ui::RECT nameRect;
    bool expanded = false;
    std::vector<FailRow> fails;
  };

  // host and the images of the program folder's images/BkImage; host outlives the list.
  explicit CBkListCtrl(IBkListHost& host);
  ~CBkListCtrl() override;

  // After Create: the three columns, the tool tip in font, the pictures.
  void Init(const plat::ui::LOGFONT& font);
  void SetCommand(IBkCommand* command) { command_ = command; }
  // Each applies the record and frees it.
  void AddItem(std::unique_ptr<tagBackupDirNotify> record);
  void UpdateItem(std::unique_ptr<tagBackupDirNotify> record);
  void RemoveItem(std::unique_ptr<tagBackupDirNotify> record);
  // The animations and the empty-list picture go (the dialog's window is going).
  void ReleaseAnimations();

  int FolderCount() const { return static_cast<int>(rows_.size()); }
  const std::list<DirRow>& Rows() const { return rows_; }
  const DirRow* FindRow(const std::wstring& path) const;
  bool TimerRunning(plat::UINT_PTR id) const { return id == kBackupTimer ? !backupIdle_ : !searchIdle_; }
  int HotButton() const { return button_; }

 protected:
  void DrawCell(plat::ui::DC& dc, int row, int column, const plat::ui::RECT& cell) override;
  void DrawHeaderCell(plat::ui::DC& dc, int column, const plat::ui::RECT& cell) override;
  void OnCellLButtonDown(int row, int column, plat::POINT point, const plat::ui::RECT& cell) override;
  void OnCellClick(int row, int column, plat::POINT point, const plat::ui::RECT& cell) override;
  void OnCellMouseMove(int row, int column, plat::POINT point, const plat::ui::RECT& cell) override;
  void OnCellsMouseLeave() override;
  plat::ui::HCURSOR GetCellCursor() override { return cursor_; }
  void OnHoverRowChanged(int row, int column, plat::POINT point, const plat::ui::RECT& cell) override;
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnTimer(plat::UINT_PTR id) override;

 private:
  struct Visible {
    DirRow* dir;
    FailRow* fail;  // null for the folder's own row
  };
  struct Animation {
    std::wstring name;
    int state;
  };

  void LoadImages();
  void RebuildRows();
  void ReportOverallState();
  void NoteAnimation(const std::wstring& name, int state);
  void StartAnimation(int state);
  // The button code at a client point of a cell; false for none.
  bool HitTestButton(plat::POINT point, const Visible& row, int column, const plat::ui::RECT& cell, int* code) const;
  plat::POINT ToContent(plat::POINT point) const;
  plat::ui::RECT ToContent(const plat::ui::RECT& rect) const;
  void MeasureName(plat::ui::DC& dc, const std::wstring& name, const plat::ui::RECT& textRect, plat::ui::RECT& stored);
  void DrawIcon(plat::ui::DC& dc, const std::wstring& path, const std::wstring& name, int x, int y);
  void DrawDirState(plat::ui::DC& dc, const DirRow& dir, int row, const plat::ui::RECT& cell);
  void DrawFailCell(plat::ui::DC& dc, const Visible& row, int index, int column, const plat::ui::RECT& cell);
  int IconTop(const plat::ui::RECT& cell) const;
  void Repaint();

  IBkListHost& host_;
  IBkCommand* command_ = nullptr;
  std::list<DirRow> rows_;
  std::vector<Visible> visible_;
  std::vector<Animation> animations_;
  bool backupIdle_ = true;
  bool searchIdle_ = true;
  int backupFrame_ = 0;
  int searchFrame_ = 0;
  int button_ = 7;
  int reported_ = 8;
  bool tipShown_ = false;
  plat::ui::HCURSOR cursor_ = nullptr;
  DUI2014::UIToolTip tooltip_;

  std::wstring imageFolder_;
  plat::ui::Image expand_, complete_, pause_, delete_, deleteHot_, start_, startHot_, suspend_, suspendHot_, modify_,
      modifyHot_, toLocal_, toLocalHot_;
  CLoadingPicture search_;
  CLoadingPicture backup_;
  plat::ui::Image empty_;
  bool emptyTried_ = false;
  int iconWidth_ = 16;
  int iconHeight_ = 16;
};

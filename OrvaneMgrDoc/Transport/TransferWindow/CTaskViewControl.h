#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Transport/TransferWindow/CViewControl2.h"
#include "Transport/TransferWindow/TransferWindowMessages.h"

namespace DUI2014 {
class UIToolTip;
}

// The list of unfinished transfers: an item row per record with its direction, file-type
// picture, name, size, status and its pause / start and delete buttons, and below an
// expanded failed folder a row per failed file with a button that opens its location.
// Clicks become commands to the transfer window; a pause is sent once per item until a
// refresh shows the item in another state. GUI thread only.
class CTaskViewControl : public CViewControl2 {
 public:
  // Picture indexes of SetImages.
  enum ImageIndex { kPause, kStart, kDelete, kUpload, kDownload, kToLocal, kExpand, kImageCount };

  explicit CTaskViewControl(ITransferWindowHost* host);
  ~CTaskViewControl() override;

  // The content x of the first and the second button of a row, and of the name column.
  int FirstButtonX() const;
  int SecondButtonX() const { return FirstButtonX() + rowHeight_; }
  std::size_t PendingPauses() const { return pendingPauses_.size(); }
  const DUI2014::UIToolTip* Tooltip() const { return tooltip_.get(); }

 protected:
  void TakeRows(plat::WPARAM wParam, plat::LPARAM lParam) override;
  void DrawRow(plat::ui::DC& dc, const Row& row, const plat::ui::RECT& rect) override;
  void ClickTest(int row, plat::POINT point) override;
  void HoverTest(int row, plat::POINT point) override;
  void AfterLayout() override;
  void MouseGone() override;

 private:
  void ReportFailures(const std::vector<TaskItemRecord>& items) const;
  void DrawItemRow(plat::ui::DC& dc, const Row& row, const plat::ui::RECT& rect);
  void DrawChildRow(plat::ui::DC& dc, const Row& row, const plat::ui::RECT& rect);
  void DrawStatus(plat::ui::DC& dc, const TaskItemRecord& item, plat::ui::RECT cell);
  void DrawButtons(plat::ui::DC& dc, const TaskItemRecord& item, const plat::ui::RECT& rect);
  bool ClickItemRow(Row& row, int index, plat::POINT point);
  void Pause(const TaskItemRecord& item, int index);
  const wchar_t* TipText(int row, int area) const;
  // Shows the tooltip once per entry into an area, and again when its text changed.
  void Tip(int row, int area, const wchar_t* text, const plat::ui::RECT& rect);
  void RetellTip();
  plat::ui::RECT ButtonArea(int row, int x) const;

  std::unique_ptr<DUI2014::UIToolTip> tooltip_;
  std::vector<std::pair<int, int>> pendingPauses_;  // TaskItemId, State when clicked
  int tipArea_ = 0;
  int tipRow_ = -1;
  std::wstring tipText_;
  plat::ui::RECT tipRect_{};
};

#pragma once

#include "Transport/TransferWindow/CViewControl2.h"

// The list of finished transfers, newest on top: direction, file-type picture, name, size,
// the completion mark (with "(秒传)" for an item that moved no data) and the end time. A
// click on a name asks the window to open the item. GUI thread only.
class CTaskViewControl2 : public CViewControl2 {
 public:
  // Picture indexes of SetImages.
  enum ImageIndex { kUpload, kDownload, kPause, kComplete, kImageCount };

  explicit CTaskViewControl2(ITransferWindowHost* host);
  ~CTaskViewControl2() override;

 protected:
  void TakeRows(plat::WPARAM wParam, plat::LPARAM lParam) override;
  void DrawRow(plat::ui::DC& dc, const Row& row, const plat::ui::RECT& rect) override;
  int ContentTail() const override { return rowHeight_ / 4; }
};

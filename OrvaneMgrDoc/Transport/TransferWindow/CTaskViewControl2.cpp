/*
 * Draws the list of finished transfers. TakeRows makes one row per record and DrawRow paints it
 * column by column. The rows point into the sender's vector, which has to stay alive and unchanged
 * until the next TakeRows. There are no child rows here, and clicks and hovering are left to the
 * base class.
 */
#include "Transport/TransferWindow/CTaskViewControl2.h"

#include <algorithm>

#include "Transport/TransferWindow/TransferTexts.h"
#include "Untils/Untils.h"
#include "plat/ui/Color.h"

using namespace plat::ui;

namespace {

constexpr COLORREF kInstantText = RGB(255, 0, 0);
constexpr int kInstantOffset = 15;

std::vector<CViewControl2::Column> FinishedColumns() {
  return {{L"文件名", 348, {}}, {L"大小", 115, {}}, {L"状态", 70, {}}, {L"传输时间", 132, {}}};
}

}  // namespace

CTaskViewControl2::CTaskViewControl2(ITransferWindowHost* host) : CViewControl2(FinishedColumns(), host) {}

CTaskViewControl2::~CTaskViewControl2() { DestroyWindow(); }

void CTaskViewControl2::TakeRows(plat::WPARAM wParam, plat::LPARAM /*lParam*/) {
  const auto* items = reinterpret_cast<const std::vector<TaskItemRecord>*>(wParam);
  rows_.clear();
  if (items == nullptr) return;
  // Walked backwards, so the last record becomes the top row: records A, B, C give rows C, B, A.
  for (auto it = items->rbegin(); it != items->rend(); ++it) rows_.push_back({&*it, nullptr, it->Upload == 0, false});
}

void CTaskViewControl2::DrawRow(DC& dc, const Row& row, const RECT& rect) {
  const TaskItemRecord& item = *row.item;
  const int arrowX = rect.left + margin_ + 5;
  DrawCentred(dc, row.download ? kDownload : kUpload, arrowX, rect);
  const int iconX = arrowX + rowHeight_;
  const std::wstring name = transfertexts::LastPathPart(item.TaskName);
  DrawFileIcon(dc, item.RootElementId, name, item.IsDirectory != 0 ? 0 : 1, iconX, rect);
  DrawCellText(dc, name, {iconX + rowHeight_, rect.top, Cell(rect, 0).right, rect.bottom}, false);
  const RECT size = Cell(rect, 1);
  // A negative size is taken as 0, since the cast to unsigned would make it huge.
  DrawCellText(dc, Untils::FormatSize(static_cast<std::uint64_t>(std::max<std::int64_t>(item.TotalSize, 0))),
               {size.left + margin_, rect.top, size.right - margin_, rect.bottom}, true);
  const RECT status = Cell(rect, 2);
  DrawCentred(dc, kComplete, status.left + margin_, rect);
  if (item.AllInstant != 0) {
    const COLORREF before = dc.SetTextColor(kInstantText);
    // Starts 15 to the right of the mark's left edge, so that the text stands beside the mark.
    DrawCellText(dc, L"(秒传)", {status.left + margin_ + kInstantOffset, rect.top, status.right, rect.bottom}, false);
    dc.SetTextColor(before);
  }
  const RECT end = Cell(rect, 3);
  DrawCellText(dc, Untils::FormatDateTime(item.EndTime), {end.left + margin_, rect.top, end.right, rect.bottom}, false);
}

/*
 * Draws the list of running transfers and turns clicks on it into commands. TakeRows rebuilds the
 * rows from a vector of records; the rows keep pointers into that vector, so it has to stay alive
 * and unchanged until the next TakeRows. Which buttons a state has is decided separately in
 * DrawButtons, ClickTest and TipText, so a change to one has to be made in all three.
 * pendingPauses_ and the tip's row and area outlast a refresh and are checked against the new
 * records.
 */
#include "Transport/TransferWindow/CTaskViewControl.h"

#include <algorithm>
#include <cwchar>

#include "Transport/TransferWindow/ITransferWindowHost.h"
#include "Transport/TransferWindow/TransferTexts.h"
#include "Untils/Untils.h"
#include "mfcctrl/UIToolTip.h"
#include "plat/ui/Color.h"

using namespace plat::ui;

namespace {

constexpr COLORREF kFailureText = RGB(255, 66, 0);
constexpr COLORREF kChildFill = RGB(240, 240, 240);
constexpr int kFolderKind = 0;
constexpr int kFileKind = 1;
constexpr int kExpandTextOffset = 16;
constexpr int kTipAreaWidth = 16;
constexpr int kTipAreaInset = 6;
constexpr int kTipAreaStep = 30;
constexpr int kHostFailedFileNotice = 4993;

std::vector<CViewControl2::Column> RunningColumns() {
  return {{L"文件名", 348, {}}, {L"大小", 130, {}}, {L"状态", 117, {}}, {L"操作", 70, {}}};
}

// Both ends count: from 100 with width 30, 100 and 130 are inside and 131 is not. Where two
// buttons touch, the shared pixel goes to the one tested first.
bool Within(int x, int from, int width) { return x >= from && x <= from + width; }

// Tooltip areas, so that a tip shows once per entry.
enum TipArea { kNoArea, kFirstButton, kSecondButton, kChildButton };

}  // namespace

CTaskViewControl::CTaskViewControl(ITransferWindowHost* host) : CViewControl2(RunningColumns(), host) {}

CTaskViewControl::~CTaskViewControl() { DestroyWindow(); }

int CTaskViewControl::FirstButtonX() const { return columns_[3].rect.left + margin_; }

void CTaskViewControl::AfterLayout() {
  // Layout can happen more than once, so the tooltip is made a single time, at the first layout
  // that has a window to attach it to.
  if (tooltip_ != nullptr || GetSafeHwnd() == nullptr) return;
  tooltip_ = std::make_unique<DUI2014::UIToolTip>();
  LOGFONT font;
  font.lfHeight = -12;
  std::wcsncpy(font.lfFaceName, L"微软雅黑", 31);
  tooltip_->Create(GetSafeHwnd(), font);
}

// wParam is the address of the record vector and lParam that of the set of expanded item ids;
// either may be null. Null items empty the list but leave the pending pauses as they are.
void CTaskViewControl::TakeRows(plat::WPARAM wParam, plat::LPARAM lParam) {
  const auto* items = reinterpret_cast<const std::vector<TaskItemRecord>*>(wParam);
  const auto* expanded = reinterpret_cast<const ExpandedItems*>(lParam);
  rows_.clear();
  if (items == nullptr) return RetellTip();
  // A pending pause stays only while its item is still listed in the state it was clicked in. One
  // noted at TASK_STATE_RUNNING goes as soon as the item shows another state or is gone, and a new
  // pause can then be sent.
  std::erase_if(pendingPauses_, [items](const std::pair<int, int>& pending) {
    const auto same = std::find_if(items->begin(), items->end(), [&](const TaskItemRecord& item) {
      return item.TaskItemId == pending.first;
    });
    return same == items->end() || same->State != pending.second;
  });
  ReportFailures(*items);
  for (const TaskItemRecord& item : *items) {
    // The rows are built anew, so the expanded state has to come from the sender's set: the flag a
    // click puts on a row does not survive a refresh.
    const bool open = expanded != nullptr && expanded->contains(item.TaskItemId);
    rows_.push_back({&item, nullptr, item.Upload == 0, open});
    if (!open) continue;
    // Each child goes directly below the item: the last failed file comes first.
    for (auto it = item.FailedElements.rbegin(); it != item.FailedElements.rend(); ++it) {
      if (it->second.IsDirectory == 0) rows_.push_back({&item, &it->second, item.Upload == 0, false});
    }
  }
  // Only now do the rows match the records; asked earlier, the tip would be judged by an
  // unfinished list.
  RetellTip();
}

// The host gets one notice per record with that record's HasFailedFile, and a single one with 0
// for an empty list, so it hears of every non-null list.
void CTaskViewControl::ReportFailures(const std::vector<TaskItemRecord>& items) const {
  if (host_ == nullptr) return;
  if (items.empty()) host_->CustomMessage(kHostFailedFileNotice, 0, 0);
  for (const TaskItemRecord& item : items) host_->CustomMessage(kHostFailedFileNotice, 0, item.HasFailedFile);
}

void CTaskViewControl::DrawRow(DC& dc, const Row& row, const RECT& rect) {
  if (row.IsChild()) {
    DrawChildRow(dc, row, rect);
  } else {
    DrawItemRow(dc, row, rect);
  }
}

void CTaskViewControl::DrawItemRow(DC& dc, const Row& row, const RECT& rect) {
  const TaskItemRecord& item = *row.item;
  DrawCentred(dc, row.download ? kDownload : kUpload, rect.left + margin_ + 5, rect);
  const int iconX = rect.left + margin_ + rowHeight_ / 2;
  const std::wstring name = transfertexts::LastPathPart(item.TaskName);
  DrawFileIcon(dc, item.RootElementId, name, item.IsDirectory != 0 ? kFolderKind : kFileKind, iconX, rect);
  DrawCellText(dc, name, {iconX + rowHeight_, rect.top, Cell(rect, 0).right, rect.bottom}, false);
  const RECT size = Cell(rect, 1);
  // A negative TotalSize is shown as 0: cast as it stands, -1 would become 18446744073709551615.
  DrawCellText(dc, Untils::FormatSize(static_cast<std::uint64_t>(std::max<std::int64_t>(item.TotalSize, 0))),
               {size.left + margin_, rect.top, size.right - margin_, rect.bottom}, true);
  DrawStatus(dc, item, {size.right + margin_, rect.top, Cell(rect, 2).right, rect.bottom});
  DrawButtons(dc, item, rect);
}

void CTaskViewControl::DrawStatus(DC& dc, const TaskItemRecord& item, RECT cell) {
  const std::wstring text = transfertexts::StatusText(item);
  if (text.empty()) return;
  const COLORREF before = dc.GetTextColor();
  if (transfertexts::IsFailureStatus(item)) dc.SetTextColor(kFailureText);
  // The mark is drawn only when there are failed elements to list. It moves the text 16 to the
  // right: in a cell that starts at 480 the text begins at 496.
  if (transfertexts::IsPartlyFailedFolder(item) && !item.FailedElements.empty()) {
    DrawCentred(dc, kExpand, cell.left, cell);
    cell.left += kExpandTextOffset;
  }
  DrawCellText(dc, text, cell, false);
  // The same DC draws what follows, which would otherwise come out in the failure colour.
  dc.SetTextColor(before);
}

// Waiting and running items get pause, paused and failed ones start; in other states the first
// place stays empty. Delete keeps its place one row height to the right in every state.
void CTaskViewControl::DrawButtons(DC& dc, const TaskItemRecord& item, const RECT& rect) {
  const int x = Cell(rect, 3).left + margin_;
  switch (item.State) {
    case TASK_STATE_WAITING:
    case TASK_STATE_RUNNING:
      DrawCentred(dc, kPause, x, rect);
      break;
    case TASK_STATE_PAUSED:
    case TASK_STATE_FAILED_RETRY:
      DrawCentred(dc, kStart, x, rect);
      break;
    default:
      break;
  }
  DrawCentred(dc, kDelete, x + rowHeight_, rect);
}

void CTaskViewControl::DrawChildRow(DC& dc, const Row& row, const RECT& rect) {
  const TaskElementRecord& element = *row.element;
  dc.FillSolidRect({rect.left, rect.top, std::max<int>(rect.right, kMinHighlightWidth), rect.bottom}, kChildFill);
  // Indented by three row heights, 90 for a height of 30, to set the child apart from its item,
  // whose icon starts at margin_ plus half a height.
  const int iconX = rect.left + 3 * rowHeight_;
  const std::wstring name = transfertexts::LastPathPart(element.ElementName);
  DrawFileIcon(dc, element.ElementId, name, kFileKind, iconX, rect);
  DrawCellText(dc, name, {iconX + rowHeight_, rect.top, Cell(rect, 0).right, rect.bottom}, false);
  const RECT size = Cell(rect, 1);
  DrawCellText(dc, Untils::FormatSize(static_cast<std::uint64_t>(std::max<std::int64_t>(element.TotalSize, 0))),
               {size.left + margin_, rect.top, size.right - margin_, rect.bottom}, true);
  const COLORREF before = dc.SetTextColor(kFailureText);
  DrawCellText(dc, element.FailDescription, {size.right + margin_, rect.top, Cell(rect, 2).right, rect.bottom}, false);
  dc.SetTextColor(before);
  DrawCentred(dc, kToLocal, Cell(rect, 3).left + margin_, rect);
}

// index must be a valid row, as it is used unchecked. point is in content coordinates and is
// compared with the column positions without any scroll offset.
void CTaskViewControl::ClickTest(int index, plat::POINT point) {
  Row& row = rows_[static_cast<std::size_t>(index)];
  const int buttons = columns_[3].rect.left;
  if (row.IsChild()) {
    if (!Within(point.x, buttons, rowHeight_)) return;
    MouseGone();
    // A child's command carries the element's address instead of a row index, so it is good only
    // until the records are replaced.
    SendCommand(TVC_OPEN_ELEMENT, reinterpret_cast<plat::LPARAM>(row.element));
    return;
  }
  if (ClickItemRow(row, index, point)) return;
  const TaskItemRecord& item = *row.item;
  const int state = item.State;
  const bool hasFirstButton = state == TASK_STATE_WAITING || state == TASK_STATE_RUNNING ||
                              state == TASK_STATE_PAUSED || state == TASK_STATE_FAILED_RETRY;
  if (hasFirstButton && Within(point.x, buttons, rowHeight_)) {
    if (state == TASK_STATE_PAUSED || state == TASK_STATE_FAILED_RETRY) {
      SendCommand(TVC_START, index);
    } else {
      Pause(item, index);
    }
  } else if (Within(point.x, buttons + rowHeight_, rowHeight_)) {
    SendCommand(TVC_DELETE, index);
  }
}

// The name and status part of an item row: the other side of a file with failed files,
// and the expanding of a failed folder. True when the click was taken.
bool CTaskViewControl::ClickItemRow(Row& row, int index, plat::POINT point) {
  const TaskItemRecord& item = *row.item;
  if (item.HasFailedFile != 0 && item.IsDirectory == 0 && InNameColumn(point)) {
    SendCommand(TVC_OPEN_OTHER_SIDE, index);
    return true;
  }
  if (item.State != TASK_STATE_FAILED_RETRY || item.IsDirectory == 0) return false;
  if (point.x < columns_[0].rect.left || point.x >= columns_[3].rect.left) return false;
  if (row.expanded) {
    // The flag changes before the command goes out: handling the command may refresh the list, and
    // row refers into rows_, which TakeRows rebuilds.
    row.expanded = false;
    SendCommand(TVC_COLLAPSE, index);
  } else if (item.HasFailedFile != 0) {
    row.expanded = true;
    SendCommand(TVC_EXPAND, index);
  }
  return true;
}

void CTaskViewControl::Pause(const TaskItemRecord& item, int index) {
  const bool pending = std::any_of(pendingPauses_.begin(), pendingPauses_.end(),
                                   [&](const std::pair<int, int>& p) { return p.first == item.TaskItemId; });
  if (pending) return;
  // Noted before the command is sent, while item is sure to be the clicked record. Another click
  // on the same item then finds its id here and sends nothing.
  pendingPauses_.emplace_back(item.TaskItemId, item.State);
  SendCommand(TVC_PAUSE, index);
}

// Takes a content x and gives a client rectangle, hence the scroll offsets taken off. It is 16
// wide and stops 6 short of the row's edges: a row 30 high at client y 100 gives 106 to 124.
RECT CTaskViewControl::ButtonArea(int row, int x) const {
  const int top = headerHeight_ + row * rowHeight_ - ScrollPos();
  return {x - ScrollX(), top + kTipAreaInset, x - ScrollX() + kTipAreaWidth, top + rowHeight_ - kTipAreaInset};
}

void CTaskViewControl::HoverTest(int index, plat::POINT point) {
  hot_ = false;
  if (index < 0) {
    // Forgetting the area lets the tip show again when the pointer returns to the same button.
    tipArea_ = kNoArea;
    return;
  }
  const Row& row = rows_[static_cast<std::size_t>(index)];
  const RECT first = ButtonArea(index, FirstButtonX());
  const RECT second = ButtonArea(index, FirstButtonX() + kTipAreaStep);
  // Brought to client coordinates to match the tip areas: content y 500 with a scroll of 200 is
  // client y 300.
  const plat::POINT client{point.x - ScrollX(), point.y - ScrollPos()};
  const bool onFirst = PtInRect(first, client) != plat::FALSE;
  const bool onSecond = PtInRect(second, client) != plat::FALSE;
  int area = kNoArea;
  if (onFirst) area = row.IsChild() ? kChildButton : kFirstButton;
  if (onSecond && !row.IsChild()) area = kSecondButton;
  const wchar_t* text = TipText(index, area);
  if (!row.IsChild()) {
    const int state = row.item->State;
    const bool onStatus = point.x >= columns_[2].rect.left && point.x < columns_[2].rect.right;
    if (state == TASK_STATE_FAILED_RETRY && row.item->IsDirectory != 0 && onStatus) hot_ = true;
    if (InNameColumn(point)) hot_ = true;
  }
  if (text != nullptr) {
    hot_ = true;
    Tip(index, area, text, onFirst ? first : second);
  } else {
    tipArea_ = kNoArea;
  }
}

// What the button of the area does on the row as it stands now; null where it has none.
const wchar_t* CTaskViewControl::TipText(int index, int area) const {
  // RetellTip asks with a row index from before the refresh, and that row may be gone.
  if (index < 0 || index >= RowCount() || area == kNoArea) return nullptr;
  const Row& row = rows_[static_cast<std::size_t>(index)];
  if (row.IsChild()) return area == kChildButton ? L"打开文件所在位置" : nullptr;
  const int state = row.item->State;
  const bool active = state == TASK_STATE_WAITING || state == TASK_STATE_RUNNING;
  const bool stopped = state == TASK_STATE_PAUSED || state == TASK_STATE_FAILED_RETRY;
  if (area == kFirstButton && (active || stopped)) return active ? L"暂停" : L"开始";
  if (area == kSecondButton && (active || stopped || state == TASK_STATE_ANALYSING)) return L"删除";
  return nullptr;
}

void CTaskViewControl::Tip(int index, int area, const wchar_t* text, const RECT& rect) {
  if ((area == tipArea_ && index == tipRow_ && tipText_ == text) || tooltip_ == nullptr) return;
  tipArea_ = area;
  tipRow_ = index;
  tipText_ = text;
  tipRect_ = rect;
  tooltip_->Show(text, rect.left, rect.top, rect.right, rect.bottom);
}

// New rows under a resting pointer: a tip whose button changed (start turned into pause)
// says what the button does now, and goes where the button went.
void CTaskViewControl::RetellTip() {
  if (tipArea_ == kNoArea) return;
  const wchar_t* text = TipText(tipRow_, tipArea_);
  if (text == nullptr) {
    MouseGone();
  } else if (tipText_ != text) {
    Tip(tipRow_, tipArea_, text, tipRect_);
  }
}

void CTaskViewControl::MouseGone() {
  tipArea_ = kNoArea;
  if (tooltip_ != nullptr) tooltip_->Cancel();
}

// The folder list's painting: folder rows, failed-file rows and the header.
#include <filesystem>

#include "BkListCtrl/BkListTexts.h"
#include "BkListCtrl/CBkListCtrl.h"
#include "BkListCtrl/IBkListHost.h"
#include "plat/LocalPath.h"
#include "plat/Text.h"

using plat::ui::RECT;

namespace {

constexpr plat::ui::COLORREF kTextColor = plat::ui::RGB(79, 79, 89);
constexpr plat::ui::COLORREF kFailColor = plat::ui::RGB(255, 51, 0);
constexpr plat::ui::COLORREF kFailRowFill = plat::ui::RGB(240, 240, 235);
// One line, centred vertically, with '&' drawn as it is and an ellipsis where the text does not
// fit.
constexpr plat::UINT kCellFormat =
    plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_NOPREFIX | plat::ui::DT_END_ELLIPSIS;
const wchar_t* const kTitles[] = {L"名称", L"最近备份时间", L"状态"};

bool IsFolder(const std::wstring& path) {
  std::error_code error;
  // The error_code form returns false instead of throwing, so a path that is gone gets the icon of
  // a file.
  return std::filesystem::is_directory(plat::ToFsPath(path), error);
}

void DrawIfLoaded(plat::ui::DC& dc, const plat::ui::Image* image, int x, int y) {
  // Callers may pass a null or unloaded image; nothing is drawn then.
  if (image != nullptr && !image->IsNull()) dc.DrawImage(*image, x, y);
}

}  // namespace

// Works out where the name's text lies, once: a rectangle that is already filled is left alone, so
// it must be emptied for a changed name or layout to be measured again. DT_CALCRECT measures
// without drawing, and the width is cut at the cell's edge. The height is centred: a 16 high text
// in a cell from 10 to 40 gets top 10 + (30 - 16) / 2 = 17 and bottom 33. The result is kept in
// content coordinates.
void CBkListCtrl::MeasureName(plat::ui::DC& dc, const std::wstring& name, const RECT& textRect, RECT& stored) {
  if (!plat::ui::IsRectEmpty(stored)) return;
  RECT measured = textRect;
  dc.DrawText(name, &measured, kCellFormat | plat::ui::DT_CALCRECT);
  measured.right = std::min(measured.right, textRect.right);
  const int height = plat::ui::Height(measured);
  measured.top = textRect.top + (plat::ui::Height(textRect) - height) / 2;
  measured.bottom = measured.top + height;
  stored = ToContent(measured);
}

void CBkListCtrl::DrawIcon(plat::ui::DC& dc, const std::wstring& path, const std::wstring& name, int x, int y) {
  DrawIfLoaded(dc, host_.SmallIcon(name, IsFolder(path)), x, y);
}

void CBkListCtrl::DrawCell(plat::ui::DC& dc, int row, int column, const RECT& cell) {
  if (row < 0 || row >= static_cast<int>(visible_.size())) return;
  const Visible& item = visible_[static_cast<std::size_t>(row)];
  dc.SetTextColor(kTextColor);
  // A row with fail set is a failed file; without it, dir must be set, as it is dereferenced next.
  if (item.fail != nullptr) {
    DrawFailCell(dc, item, row, column, cell);
    return;
  }
  DirRow& dir = *item.dir;
  const int state = dir.dir.nShowState;
  if (column == 0) {
    DrawIcon(dc, dir.dir.strLocalPath, dir.dir.strDirName, cell.left, IconTop(cell) - 3);
    RECT text{cell.left + 25, cell.top, cell.right, cell.bottom};
    dc.DrawText(dir.dir.strDirName, &text, kCellFormat);
    MeasureName(dc, dir.dir.strDirName, text, dir.nameRect);
  } else if (column == 1) {
    RECT text = cell;
    // States 3 and 4, the two drawn with moving icons, show "none" in place of a backup time.
    dc.DrawText(state == 3 || state == 4 ? std::wstring(L"无") : dir.dir.strBackupTime, &text, kCellFormat);
  } else {
    DrawDirState(dc, dir, row, cell);
  }
}

void CBkListCtrl::DrawDirState(plat::ui::DC& dc, const DirRow& dir, int row, const RECT& cell) {
  const int state = dir.dir.nShowState;
  const int top = IconTop(cell);
  // If one of these three images did not load, no state icon is drawn at all, the moving ones
  // included; the text still is.
  if (!complete_.IsNull() && !pause_.IsNull() && !expand_.IsNull()) {
    if (state == 3) DrawIfLoaded(dc, search_.Frame(searchFrame_), cell.left - 5, top - 5);
    if (state == 4) DrawIfLoaded(dc, backup_.Frame(backupFrame_), cell.left, top);
    // The state is the index: 0 draws expand_, 1 complete_, 2 pause_.
    const plat::ui::Image* still[] = {&expand_, &complete_, &pause_};
    if (state >= 0 && state <= 2) DrawIfLoaded(dc, still[state], cell.left, top);
  }
  RECT text{cell.left + 30, cell.top, cell.right, cell.bottom};
  dc.DrawText(BkStateText(state, dir.fails.size(), dir.dir.nRemainCount), &text, kCellFormat);
  // Buttons appear only on the row under the mouse.
  if (row != HoverRow()) return;
  // The two places lie 30 apart: in a cell starting at 200 they are at 320 and 350. BkButtonAt
  // says which button a state has in each; an id not handled below leaves image null, and the
  // place stays blank.
  for (int position = 0; position < 2; ++position) {
    const int button = BkButtonAt(state, position);
    const bool hot = button == HotButton();
    const plat::ui::Image* image = nullptr;
    switch (button) {
      case kBkRemove:
        image = hot ? &deleteHot_ : &delete_;
        break;
      case kBkStart:
        image = hot ? &startHot_ : &start_;
        break;
      case kBkPause:
        image = hot ? &suspendHot_ : &suspend_;
        break;
      case kBkCloud:
        image = hot ? &modifyHot_ : &modify_;
        break;
      default:
        break;
    }
    DrawIfLoaded(dc, image, cell.left + 120 + 30 * position, top);
  }
}

void CBkListCtrl::DrawFailCell(plat::ui::DC& dc, const Visible& item, int row, int column, const RECT& cell) {
  FailRow& fail = *item.fail;
  if (column == 2) {
    if (row == HoverRow()) {
      DrawIfLoaded(dc, HotButton() == kBkToLocal ? &toLocalHot_ : &toLocal_, cell.left + 150, IconTop(cell));
    } else {
      // The fill runs from x = 0 past the last column, across the whole row, so this column has to
      // be painted before column 0 or it would cover the icon and the name.
      dc.FillSolidRect({0, cell.top + 1, Columns().back().right + 20, cell.bottom + 1}, kFailRowFill);
    }
    dc.SetTextColor(kFailColor);
    RECT text = cell;
    dc.DrawText(fail.item.error, &text, kCellFormat);
    dc.SetTextColor(kTextColor);
  } else if (column == 0) {
    DrawIcon(dc, fail.item.path, fail.item.name, cell.left + 20, IconTop(cell) - 3);
    // The name may run 155 past its own column, since a failed row draws nothing in column 1.
    RECT text{cell.left + 45, cell.top, cell.right + 155, cell.bottom};
    dc.DrawText(fail.item.name, &text, kCellFormat);
    MeasureName(dc, fail.item.name, text, fail.nameRect);
  }
}

void CBkListCtrl::DrawHeaderCell(plat::ui::DC& dc, int column, const RECT& cell) {
  if (column < 0 || column > 2) return;
  if (column == 0 && RowCount() == 0) {
    // The flag is set before loading, so a missing image is tried once and not at every paint; the
    // title is drawn in its place. When the image is there it goes to a fixed position instead of
    // the cell's, and replaces the title of column 0.
    if (!emptyTried_) {
      emptyTried_ = true;
      empty_.Load(plat::ToUtf8(imageFolder_) + "_r2_c22.png");
    }
    if (!empty_.IsNull()) {
      dc.DrawImage(empty_, -3, -3);
      return;
    }
  }
  dc.SetTextColor(kTextColor);
  RECT text = cell;
  dc.DrawText(kTitles[column], &text, kCellFormat);
}

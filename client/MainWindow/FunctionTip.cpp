/*
 * Finds the function button under the pointer and glides one shared tip form to it. Track does the
 * hit test on a mouse move and, when the hovered entry changes, has ShowFor fill in the texts and
 * compute the target; Step then covers part of the remaining way on each call. hovered_ and
 * target_ carry the state between the two, so Step has nothing to move until Track has found a
 * button.
 */
#include "MainWindow/FunctionTip.h"

#include <algorithm>

using plat::skin::DuiRect;

const FunctionTipEntry kFunctionTips[kFunctionTipCount] = {
    {L"AutoBackupBtn", L"AutoBackupTipsStatic", L"自动备份", L"本地文件有新增或修改时，新增及修改部分会自动备份到云端"},
    {L"UILockBtn", L"UILockTipsStatic", L"锁定Dravik", L"随时快捷帮你锁定Dravik，安全又放心（可到设置中修改锁定快捷键）"},
    {L"LinkFileBtn", L"LinkFileTipsStatic", L"外链管理", L"管理云端外链文件"},
    {L"TimeLineBtn", L"TimeLineTipsStatic", L"时光轴", L"记录您在Tessaly上的操作记录，您也可以点击时间轴内的记录对文件进行预览"},
    {L"NoteBtn", L"NoteTipsStatic", L"Notara", L"记录生活中的点滴，简单便捷"},
    {L"AddressListBtn", L"AddressListTipsStatic", L"Plexbook", L"快速编辑查看手机通讯录"},
    {L"RecycleBinBtn", L"RecycleBinTipsStatic", L"回收站", L"帮您找回60天内删除的文件"},
    {L"StrongBoxBtn", L"StrongBoxTipsStatic", L"保险箱", L"有我在，您放心上传"},
    {L"SMSBtn", L"SMSTipsStatic", L"短彩信", L"快速查看手机备份的短彩信"},
};

namespace {

const wchar_t* const kTipForm = L"FunctionTipsForm";
const wchar_t* const kPanel = L"FunctionForm";
constexpr int kGap = 8;          // between the button and the tip below it
constexpr int kRise = 12;        // a tip that appears starts this far below its place
constexpr int kStepShare = 3;    // each step covers a third of the way left

// The right and bottom edges count as outside, so touching buttons never both match and an empty
// rectangle matches nothing.
bool Contains(const DuiRect& rect, plat::POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Integer division gives 0 for a distance of 1 or 2, so a single pixel is forced there; without it
// the tip would stop short. A rise of 12 leaves 8, 6, 4, 3, 2, 1, then 0.
int StepAxis(int from, int to) {
  const int left = to - from;
  if (left == 0) return from;
  const int step = left / kStepShare;
  return from + (step != 0 ? step : (left > 0 ? 1 : -1));
}

DuiRect MovedBy(DuiRect rect, int dx, int dy) {
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
  return rect;
}

}  // namespace

bool CFunctionTip::Track(plat::POINT point) {
  const int index = HitTest(point);
  if (index < 0) {
    Hide();
    return false;
  }
  if (index != hovered_) ShowFor(index);
  return form_.Rect(kTipForm) != target_;
}

bool CFunctionTip::Step() {
  const DuiRect now = form_.Rect(kTipForm);
  if (hovered_ < 0 || now == target_) return true;
  const int left = StepAxis(now.left, target_.left);
  const int top = StepAxis(now.top, target_.top);
  form_.SetRect(kTipForm, MovedBy(now, left - now.left, top - now.top));
  return form_.Rect(kTipForm) == target_;
}

void CFunctionTip::Hide() {
  hovered_ = -1;
  form_.Show(kTipForm, false);
}

int CFunctionTip::HitTest(plat::POINT point) const {
  if (!form_.Visible(kPanel)) return -1;
  for (int i = 0; i < kFunctionTipCount; ++i) {
    if (form_.Visible(kFunctionTips[i].button) && Contains(form_.Rect(kFunctionTips[i].button), point)) return i;
  }
  return -1;
}

void CFunctionTip::ShowFor(int index) {
  // Read before hovered_ changes: a tip already on screen glides over from its present place, a
  // new one starts kRise lower.
  const bool wasShown = hovered_ >= 0 && form_.Visible(kTipForm);
  hovered_ = index;
  form_.SetText(L"FunctionTipsThemeStatic", kFunctionTips[index].theme);
  form_.SetText(L"FunctionTipsDetailStatic", kFunctionTips[index].detail);
  for (int i = 0; i < kFunctionTipCount; ++i) form_.SetChecked(kFunctionTips[i].tipsStatic, i == index);
  target_ = TargetFor(index);
  if (!wasShown) form_.SetRect(kTipForm, MovedBy(target_, 0, kRise));
  form_.Show(kTipForm, true);
}

// Below the button, centred on it, kept inside the panel.
DuiRect CFunctionTip::TargetFor(int index) const {
  const DuiRect button = form_.Rect(kFunctionTips[index].button);
  const DuiRect panel = form_.Rect(kPanel);
  const DuiRect tip = form_.Rect(kTipForm);
  const int width = tip.Width();
  const int height = tip.Height();
  int left = button.left + (button.Width() - width) / 2;
  // The max keeps the upper bound from dropping below the lower one, which std::clamp forbids,
  // when the tip is wider than the panel.
  left = std::clamp(left, panel.left, std::max(panel.left, panel.right - width));
  int top = button.bottom + kGap;
  // With no room below, the tip goes above the button. Button 240 to 300, height 90, panel bottom
  // 380: 308 + 90 = 398 is too low, so top becomes 142.
  if (top + height > panel.bottom) top = button.top - kGap - height;
  DuiRect target{left, top, left + width, top + height};
  return target;
}

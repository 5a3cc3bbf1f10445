#include "mfcctrl/Tips/CDocDragMoveDlg.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;
using namespace plat::ui;

namespace {

constexpr wchar_t kLabelForm[] = L"DragMoveDUI";
constexpr wchar_t kLabelFace[] = L"微软雅黑";
constexpr plat::LONG kLabelFontHeight = -12;
constexpr int kStaticPad = 10;   // a static's inner margins around its text
constexpr int kRightOverlap = 5;  // the window ends this far inside the name's static
constexpr plat::UINT kResizeFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;

std::unique_ptr<CDocDragMoveDlg>& TheLabel() {
  static std::unique_ptr<CDocDragMoveDlg> label;
  return label;
}

IDUIControlBase* Selected(CtrlBase* control) {
  if (control == nullptr || control->ctrl == nullptr) return nullptr;
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

const wchar_t* Verb(int mode) {
  if (mode == IMoveLabel::kModeMove) return L"移动到";
  if (mode == IMoveLabel::kModeCopy) return L"复制到";
  return L"";
}

}  // namespace

CDocDragMoveDlg::CDocDragMoveDlg(Skin* skin, ITipTextMetrics* metrics)
    : skin_(skin),
      fontMetrics_(Font(kLabelFace, kLabelFontHeight)),
      metrics_(metrics ? *metrics : fontMetrics_) {}

CDocDragMoveDlg::~CDocDragMoveDlg() { DestroyWindow(); }

plat::BOOL CDocDragMoveDlg::Create() {
  const plat::DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  return CreateEx(exStyle, L"#32770", L"", WS_POPUP, RECT{0, 0, 200, 30}, nullptr);
}

// Every element the label draws with must be there; otherwise no window.
int CDocDragMoveDlg::OnCreate(CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1 || skin_ == nullptr) return -1;
  IUIFormObj* form = AttachDuiForm(kLabelForm, GetSafeHwnd(), skin_);
  CtrlBase* list = GetDuiChildCtrl(L"lstvMenu", true, form);
  CtrlBase* background = GetDuiChildCtrl(L"frmbg", true, form);
  CtrlBase* inner = GetDuiChildCtrl(L"frmfgInner", true, form);
  if (!Selected(background) || !Selected(inner)) return -1;
  IDUIControlBase* listCtrl = Selected(list);  // the form's one interface: selected last
  if (!listCtrl) return -1;
  listCtrl->ListSetRowWidth(0);
  if (ISkinObjResBase* model = form->FindControl(DUI_RES_CONTROL, L"frmItemModel", DUI_FIND_DEEP)) {
    listCtrl->ListSetTemplate(model);
  }
  guide_ = CallDuiCtrlByName(DUI_RES_IMAGE, L"DragGuideImg.Normal", skin_);
  list_ = list;
  return 0;
}

void CDocDragMoveDlg::Refresh() {
  IDUIControlBase* list = Selected(list_);
  if (!list) return;
  list->ListClear();
  const int index = list->ListInsertRow(-1, L"");
  ISkinObjResBase* row = list->ListRow(index);
  CtrlBase* tag = GetDuiChildCtrl(L"stcTag", true, row);
  CtrlBase* name = GetDuiChildCtrl(L"stcName", true, row);
  const int tagLeft = GetDuiRectLeft(GetDuiCtrlObject(tag));
  tagWidth_ = SizeStatic(tag, Verb(mode_), tagLeft);
  const int nameWidth = SizeStatic(name, name_, tagLeft + tagWidth_);
  if (IDUIControlBase* icon = Selected(GetDuiChildCtrl(L"MenuIcon", true, row))) icon->SetPicture(guide_);

  const plat::HWND self = GetSafeHwnd();
  RECT window;
  GetWindowRect(self, &window);
  ShowWindow(self, SW_HIDE);
  SetWindowPos(self, HWND_TOP, 0, 0, tagLeft + tagWidth_ + nameWidth - kRightOverlap, Height(window), kResizeFlags);
  if (placed_) Place();  // a wider label may now reach past the edge
  ShowWindow(self, SW_SHOWNOACTIVATE);
}

int CDocDragMoveDlg::SizeStatic(CtrlBase* control, const std::wstring& text, int left) {
  IDUIControlBase* ctrl = Selected(control);
  if (!ctrl) return 0;
  ctrl->SetText(text, DUI_TRUE);
  const int width = metrics_.Measure(text, 0x7FFF, DT_SINGLELINE | DT_NOPREFIX).cx + kStaticPad;
  DuiRect rect = ctrl->GetRect();
  rect.left = left;
  rect.right = left + width;
  ctrl->SetRect(rect);
  return width;
}

void CDocDragMoveDlg::MoveToCursor(int x, int y) {
  if (!GetSafeHwnd()) return;
  cursor_ = plat::POINT{x, y};
  ClientToScreen(owner_, &cursor_);
  placed_ = true;
  Place();
}

// Right of and below the cursor; where that would leave the work area, left of or above
// it, so that the label is never cut off at the screen's edge.
void CDocDragMoveDlg::Place() {
  const plat::HWND self = GetSafeHwnd();
  RECT window;
  GetWindowRect(self, &window);
  const int width = Width(window);
  const int height = Height(window);
  const RECT work = GetWorkArea();
  int left = cursor_.x + kCursorDx;
  int top = cursor_.y + kCursorDy;
  if (left + width > work.right) left = std::max<int>(work.left, cursor_.x - kCursorDx - width);
  if (top + height > work.bottom) top = std::max<int>(work.top, cursor_.y - kCursorDy - height);
  MoveWindow(self, left, top, width, height, plat::TRUE);
}

// Without a compositing manager the label's pixels stay on the window below it until that
// window paints again, and after a drop its thread is busy starting the uploads for a while:
// the window under the label is painted again at once.
void CDocDragMoveDlg::Hide() {
  const plat::HWND self = GetSafeHwnd();
  if (!self || !IsWindowVisible(self)) return;
  RECT label;
  GetWindowRect(self, &label);
  ShowWindow(self, SW_HIDE);
  const plat::ui::Window* view = plat::ui::Window::FromHandle(owner_);
  QWidget* below = view != nullptr && view->Widget() != nullptr ? view->Widget()->window() : nullptr;
  if (below == nullptr || !below->isVisible()) return;
  const QRect area(below->mapFromGlobal(QPoint(label.left, label.top)), QSize(Width(label), Height(label)));
  below->repaint(area.intersected(below->rect()));
}

CDocDragMoveDlg& GetDragMoveLabel(Skin* skin) {
  std::unique_ptr<CDocDragMoveDlg>& label = TheLabel();
  if (!label) {
    label = std::make_unique<CDocDragMoveDlg>(skin);
    label->Create();
  }
  return *label;
}

void FreeDragMoveLabel() { TheLabel().reset(); }

/*
 * Sets up a view window and the state its operations share: data manager, painter, scroll bars,
 * timers and images. The constructor picks the supplied services or the process-wide ones, and
 * Init later attaches the host and the data manager and creates the helpers that need them.
 * Loading is a cycle in which StartLoading starts a timer, AnimateLoading advances the picture and
 * EndLoading stops the timer. data_ and painter_ can be null, and the methods here test them
 * before use.
 */
#include "mfcctrl/ViewWnd/CViewBase.h"

#include "Cache/Manager/CCacheManager.h"
#include "Log/Log.h"
#include "PlugInContract/IApplication.h"
#include "Untils/Untils.h"
#include "mfcctrl/DragDrop/CViewDragDrop.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/Tips/CInfoTip.h"
#include "mfcctrl/Tips/CPainterTipView.h"
#include "mfcctrl/Tips/TipTextMetrics.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/View/ViewCommand.h"
#include "mfcctrl/ViewWnd/RenameEdit.h"
#include "mfcctrl/ViewWnd/ViewDropFilter.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "server/src/disk/CatalogEditRecords.h"

namespace {

plat::IWindowTimers& CoreTimers() {
  // Built on first use and shared by the views whose setup brings no timers.
  static plat::WindowTimers timers;
  return timers;
}

std::wstring ProgramDir() {
  std::wstring dir;
  // A failed lookup gives an empty string, so paths built from it start at "/images".
  return Untils::GetModuleDir(dir) ? dir : std::wstring();
}

}  // namespace

CViewBase::CViewBase() : CViewBase(ViewBaseSetup{}) {}

// Members are initialised in the order the class declares them, not in the order of this list.
// font_ must therefore be declared before ownMetrics_, and ownMetrics_ before renameMetrics_,
// which points into it when setup has no renameMetrics.
CViewBase::CViewBase(const ViewBaseSetup& setup)
    : timers_(setup.timers ? *setup.timers : CoreTimers()),
      clock_(setup.clock ? *setup.clock : plat::ProcessClock()),
      images_(setup.images ? *setup.images : CImageCache::GetInstance()),
      verticalBar_(timers_),
      horizontalBar_(timers_),
      background_(plat::ui::RGB(255, 255, 255)),
      font_(L"微软雅黑", 18),
      programDir_(setup.programDir.empty() ? ProgramDir() : setup.programDir),
      typeToFind_(clock_),
      ownMetrics_(setup.renameMetrics ? nullptr : std::make_unique<DCTipTextMetrics>(font_)),
      renameMetrics_(setup.renameMetrics ? setup.renameMetrics : ownMetrics_.get()),
      stagingFolder_(setup.stagingFolder),
      commands_(setup.commands),
      moveLabel_(setup.moveLabel),
      labelSkin_(setup.labelSkin),
      tipMetrics_(setup.tipMetrics) {
  // Windows sends double-click messages only to windows whose class has this style.
  SetClassStyle(plat::ui::CS_DBLCLKS);
  horizontalBar_.SetHorizontal(true);
  verticalBar_.SetVisible(plat::FALSE);
  horizontalBar_.SetVisible(plat::FALSE);
  loadingPicture_.Load(programDir_ + L"/images/ShareImg/LoadingImg.gif");
}

// The window goes while the members still exist, so messages sent during its destruction find them
// alive. The derived part is already gone, and virtual calls made from here resolve to this class.
CViewBase::~CViewBase() { DestroyWindow(); }

void CViewBase::Init(plat::HWND host, CDataManager* data) {
  host_ = host;
  data_ = data;
  // The handle is read once and given to both bars as owner, so the window should exist before
  // Init is called.
  const plat::HWND self = GetSafeHwnd();
  for (CDUIScrollCtrl* bar : {&verticalBar_, &horizontalBar_}) {
    bar->LoadImage(programDir_ + L"/images/MyDocImg/scrollbar.bmp");
    bar->SetOwner(self);
  }
  MeasureClient();
  CreateRenameBox();
  CreateDragDrop();
  CreateInfoTip();
}

// The sort values are ignored here and sort_ keeps its content; only the remembered selection is
// replaced, with an empty string.
void CViewBase::SetSort(int, int, int, int) { RememberSelection(std::wstring()); }

ViewSortState CViewBase::GetSort() const { return sort_; }

void CViewBase::DownloadTo(int, const std::wstring&, const std::vector<ItemOperationRecord>&) {}

void CViewBase::UploadPaths(int, const std::wstring&, const std::vector<std::wstring>&) {}

bool CViewBase::UpdateCursor() { return painter_ != nullptr && painter_->UpdateCursor(); }

void CViewBase::SetColors(plat::ui::COLORREF background, plat::ui::COLORREF text) {
  background_ = background;
  textColor_ = text;
}

bool CViewBase::Routable() const { return painter_ != nullptr && data_ != nullptr && data_->IsReady(); }

// 0 is also the answer when there is no data manager or no cache.
int CViewBase::RootKind() {
  const CCacheManager* cache = data_ ? data_->Cache() : nullptr;
  return cache ? cache->GetCacheType() : 0;
}

int CViewBase::TellApplication(int code) const { return app_ ? app_->CustomMessage(code, 0, 0) : 0; }

void CViewBase::Repaint() { plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE); }

void CViewBase::ItemStatesChanged() {
  if (data_) data_->ItemsChanged();
  Repaint();
}

void CViewBase::StartLoading() {
  if (painter_) painter_->ClearSelection();
  if (data_) data_->SetReady(0);
  loading_ = 1;
  loadingStage_ = 0;
  images_.Clear();
  // EndLoading kills the timer by the same window handle and id, so the two calls must stay in
  // step.
  timers_.Set(GetSafeHwnd(), kTimerLoading, 100);
}

void CViewBase::EndLoading() {
  loading_ = 0;
  timers_.Kill(GetSafeHwnd(), kTimerLoading);
}

void CViewBase::AnimateLoading() {
  // The stage stops at 2 until StartLoading sets it back to 0. The frame wraps from kLoadingFrames
  // - 1 to 0 and is not reset by StartLoading, so a new loading carries on from the last frame.
  if (loadingStage_ < 2) ++loadingStage_;
  frameIndex_ = (frameIndex_ + 1) % kLoadingFrames;
  Repaint();
}

int CViewBase::NewFolder(const std::wstring& parentId, const std::wstring& newName, const std::wstring& path) {
  // An empty path is accepted; only the parent id and the name are required. Both failures found
  // here return -1 before any request is made, otherwise the data manager's result is passed
  // through.
  if (parentId.empty() || newName.empty()) {
    MGR_LOG(CLog::kError, L"CViewBase::NewFolder", L"[NewFolder] Param Error, ID:%s, NewName:%s, Path:%s",
            parentId.c_str(), newName.c_str(), path.c_str());
    return -1;
  }
  if (data_ == nullptr) {
    MGR_LOG(CLog::kError, L"CViewBase::NewFolder", L"[NewFolder] DataMgr Ptr Is Null.");
    return -1;
  }
  tagCreateCatalogParam request;
  request.parentCatalogID = parentId;
  request.newCatalogName = newName;
  request.catalogType = L"0";
  request.path = path;
  return data_->NewFolder(parentId, request);
}

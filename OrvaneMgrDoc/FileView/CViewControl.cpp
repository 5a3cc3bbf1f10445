/*
 * Runs the file view on one data manager and three interchangeable painters: icon grid, detail
 * list and share links. InitControl binds the host, the data and the painters; entering a folder,
 * search or category then sets the modes, starts the loading state and asks for the items, while
 * cache messages arrive through WindowProc. The painters live as long as the view, so a switch
 * carries the selection over instead of building a new painter.
 */
#include "FileView/CViewControl.h"

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "OrvaneMsgBox.h"
#include "SpaceStatus/CSpaceStatus.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "plat/ui/WindowApi.h"

namespace {

constexpr wchar_t kBoxTitle[] = L"Tessaly管家";
constexpr wchar_t kNoMoreText[] = L"下次不再提示";
constexpr plat::UINT kBoxIconInfo = 0x20;

}  // namespace

CViewControl::CViewControl() : CViewControl(ViewControlSetup{}) {}

// Members are initialised in the order of their declaration, not of this list, so cache_ must stay
// declared before data_, and clock_ before iconPainter_.
CViewControl::CViewControl(const ViewControlSetup& setup)
    : CViewBase(setup.base),
      cache_(setup.cache ? *setup.cache : CCacheManager::GetInstance()),
      settings_(setup.settings),
      messageBox_(setup.messageBox),
      app_(setup.app),
      space_(setup.space),
      clock_(setup.base.clock ? *setup.base.clock : plat::ProcessClock()),
      listPainter_(ProgramFolder()),
      iconPainter_(setup.base.images ? *setup.base.images : CImageCache::GetInstance(), clock_, ProgramFolder()),
      linkPainter_(ProgramFolder()),
      data_(&cache_) {
  SetHideTipOnEnd(1);
  SetRenameEnabled(1);
  SetTypeToFind(1);
  SetApplication(app_);
}

// The window goes first, while the painters and the data still exist; members are destroyed only
// after this body, and a later message could otherwise reach them.
CViewControl::~CViewControl() { DestroyWindow(); }

void CViewControl::InitControl(plat::HWND host) {
  Init(host, &data_);
  RegShell();
  SetPainter(&iconPainter_);
  iconPainter_.SetOwner(this, &data_);
  // The casts give the list one element type, as the two painters are of different classes.
  for (CDrawBase* painter : {static_cast<CDrawBase*>(&listPainter_), static_cast<CDrawBase*>(&linkPainter_)}) {
    painter->SetViewData(&data_);
    painter->SetOwnerWindow(this);
  }
  Reattach(true);
}

bool CViewControl::SwitchPainter(int kind) {
  CDrawBase* current = GetPainter();
  if (current != nullptr && current->GetViewKind() == kind) return true;
  CDrawBase* next = nullptr;
  if (kind == kPainterIcon) next = &iconPainter_;
  if (kind == kPainterList) next = &listPainter_;
  if (kind == kPainterLinks) next = &linkPainter_;
  if (next == nullptr) {
    Relayout(true);
    return true;
  }
  // Copied while the old painter is still at hand, so the user's selection survives the switch.
  if (current != nullptr) next->CopySelection(*current);
  SetPainter(next);
  if (next != &iconPainter_) {
    shownSort_ = GetSort();
    // Derived from the descending flag, replacing the direction GetSort returned: 2 for
    // descending, 1 for ascending.
    shownSort_.direction = shownSort_.descending ? 2 : 1;
    // The cast holds because both painters other than the icon grid derive from CDrawListBase; a
    // new painter that does not must be kept out of this branch.
    SetSortColumn(static_cast<CDrawListBase*>(next), shownSort_.key, shownSort_.direction);
  }
  // One layout of the items, scrolled back to the top.
  Reattach(true);
  return true;
}

void CViewControl::ShowLinkCopied(int flag) {
  linkPainter_.SetLinkCopied(flag);
  Repaint();
}

void CViewControl::PrepareModes(int search, int category, const std::wstring& keyword) {
  SetSearchMode(search);
  SetCategoryMode(category);
  // The tile is on only in a plain folder, where both flags are 0.
  iconPainter_.SetUploadTile(search == 0 && category == 0 ? 1 : 0);
  iconPainter_.SetSearchMode(search, keyword);
  listPainter_.SetSearchMode(search, keyword);
  // Must agree with CDrawListView::ShowsLocation, which reads the flags set around here; otherwise
  // the rows' cells and the columns would no longer line up.
  listPainter_.SetColumnVisible(CDrawListView::kLocationColumn, search != 0 || category != 0);
  iconPainter_.SetLocationColumn(category);
  listPainter_.SetLocationColumn(category);
  // Each painter holds its own selection, so the hidden ones are cleared as well.
  for (CDrawBase* painter : {static_cast<CDrawBase*>(&iconPainter_), static_cast<CDrawBase*>(&listPainter_),
                             static_cast<CDrawBase*>(&linkPainter_)}) {
    painter->ClearSelection();
  }
}

void CViewControl::EnterFolder(const std::wstring& id) {
  currentKey_ = id;
  PrepareModes(0, 0, std::wstring());
  // Modes first, then the loading state, then the request: if the request came first, an immediate
  // answer would be followed by the loading state.
  StartLoading();
  data_.OpenFolder(id);
}

void CViewControl::EnterSearch(const std::wstring& keyword) {
  currentKey_ = keyword;
  PrepareModes(1, 0, keyword);
  StartLoading();
  cache_.FolderGetter().RequestSearch(keyword);
}

void CViewControl::EnterCategory(int index) {
  categoryIndex_ = index;
  // A category is identified by categoryIndex_, so the folder id or keyword of the previous page
  // must not linger here.
  currentKey_.clear();
  PrepareModes(0, 1, std::wstring());
  categoryEnteredMs_ = clock_.TickCount64();
  StartLoading();
  cache_.FolderGetter().RequestCategory(index);
}

plat::LRESULT CViewControl::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // The two cache messages are answered here and do not reach the base class; all others do.
  if (message == WM_CACHE_DATA_CHANGE_EVENT) return DoCacheChange(wParam, lParam);
  if (message == WM_CACHE_FOLDER_CHANGED) return OnCacheRefresh();
  return CViewBase::WindowProc(message, wParam, lParam);
}

plat::LRESULT CViewControl::OnCacheRefresh() {
  (space_ != nullptr ? *space_ : CSpaceStatus::GetInstance()).Update(nullptr, nullptr);
  return 0;
}

int CViewControl::AskUser(const wchar_t* text, plat::UINT buttons) {
  // A function from the setup replaces the dialog entirely and gets only the window, text and
  // buttons; title, icon and check box belong to the default dialog.
  if (messageBox_) return messageBox_(GetSafeHwnd(), text, buttons);
  int checked = 0;
  return UMessageBox(GetSafeHwnd(), text, kBoxTitle, buttons, kBoxIconInfo, 0, 0, kNoMoreText, &checked);
}

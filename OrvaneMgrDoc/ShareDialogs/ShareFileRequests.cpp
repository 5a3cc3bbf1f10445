// The service requests of the folder-sharing dialog: the member load, the invitations in
// batches, the cancel of a whole share and the shared state they leave.
#include <algorithm>

#include "Contacts/CAddress.h"
#include "ShareDialogs/CShareFileDlg.h"
#include "ShareDialogs/ContactHistory.h"
#include "ShareDialogs/IShareCache.h"
#include "ShareDialogs/IShareHost.h"
#include "ShareDialogs/IShareService.h"
#include "ShareDialogs/ShareInvite.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"

namespace {

const wchar_t* const kCaption = L"Tessaly提示";
// OnTimer tests this id as a plain 2; the two must change together.
constexpr plat::UINT_PTR kLoadFailedTimer = 2;

tagShareRscID Resource(const std::wstring& id, bool folder, const std::wstring& name) {
  return tagShareRscID{id, folder ? L"2" : L"1", name};
}

}  // namespace

void CShareFileDlg::LoadMembers() {
  ShareForm::Show(form_.Find(L"LoadingAnimate"), true);
  // While busy_ is set, AddTyped and Confirm do nothing. OnShareInfoDone clears it once the
  // outcome is handled.
  busy_ = true;
  tagGetShareInfoReq request;
  request.account = parts_.host->Account();
  request.shareRscIDList.push_back(Resource(itemId_, folder_, itemName_));
  const int sent = parts_.service->GetShareInfo(request, &ShareInfoCallback, GetSafeHwnd());
  // A request that could not be sent takes the same path as a failed reply. Posting lets
  // LoadMembers return before the failure is handled.
  if (sent != 0) plat::PostMessage(GetSafeHwnd(), kWmShareInfoDone, static_cast<plat::WPARAM>(sent), 0);
}

// Service thread: the list is copied during the send, while the reply is valid.
void CShareFileDlg::ShareInfoCallback(int status, const tagGetShareInfoRsp& reply, void* userData) {
  const auto window = static_cast<plat::HWND>(userData);
  // The dialog can be closed before the reply arrives.
  if (!plat::IsWindow(window)) return;
  // The send returns only after the window has handled the message, so existing_ is filled before
  // the done message is posted. A posted pointer would outlive the reply.
  plat::SendMessage(window, kWmShareInfoData, static_cast<plat::WPARAM>(status),
                    reinterpret_cast<plat::LPARAM>(&reply.shareInfoList));
  plat::PostMessage(window, kWmShareInfoDone, static_cast<plat::WPARAM>(status), 0);
}

void CShareFileDlg::OnShareInfoData(int status, const std::vector<tagShrInfo>* list) {
  // One resource was requested, so only the first entry's sharees are taken; an empty list leaves
  // existing_ unchanged.
  if (status != 0 || list == nullptr || list->empty()) return;
  for (const tagShareeInfo& sharee : list->front().shareeInfoList) existing_.push_back(sharee.sharee);
}

// A failed load is shown a second later, then the dialog ends.
void CShareFileDlg::OnShareInfoDone(int status) {
  // loadStatus_ marks the first pass of a failure. That pass stores the status and starts the
  // timer, with busy_ still set; the timer's call finds it set and goes on to the message.
  if (status != 0 && loadStatus_ == 0) {
    loadStatus_ = status;
    plat::SetTimer(GetSafeHwnd(), kLoadFailedTimer, 1000);
    return;
  }
  ShareForm::Show(form_.Find(L"LoadingAnimate"), false);
  busy_ = false;
  if (status == 0) return ShowLoadedMembers();
  std::wstring text = parts_.host->ErrorText(status);
  parts_.host->MessageBox(GetSafeHwnd(), text.empty() ? shareinvite::Outcome::kBusy : text, kCaption, 1, 0x20);
  OnCancel();
}

void CShareFileDlg::ShowLoadedMembers() {
  // Only the order of the rows depends on this. Later uses of existing_ just look a number up in
  // it.
  std::reverse(existing_.begin(), existing_.end());
  for (const std::wstring& number : existing_) {
    tagContactItem member;
    // The contacts may not be loaded yet, in which case the number stands in as the name until
    // ContactsLoaded replaces it.
    if (parts_.address == nullptr || !parts_.address->FindContactByNumber(number, member)) {
      member.groupId = -1;
      member.name = member.number = number;
    }
    AddMember(member);
  }
  Refresh();
}

void CShareFileDlg::Confirm() {
  if (busy_ || CheckInvalid()) return;
  if (popup_ && plat::IsWindow(popup_->GetSafeHwnd())) plat::ui::ShowWindow(popup_->GetSafeHwnd(), plat::ui::SW_HIDE);
  // With members left the changes are sent. An empty list in manage mode means ending the whole
  // share, and for a new share nothing happens and the dialog stays open.
  if (!members_.empty()) return InviteMembers();
  if (manage_) CancelWholeShare();
}

void CShareFileDlg::InviteMembers() {
  if (busy_) return;
  std::vector<std::wstring> rows;
  for (const tagContactItem& member : members_) rows.push_back(member.number);
  const std::vector<shareinvite::Batch> batches = shareinvite::Plan(rows, existing_, removed_, manage_);
  // No additions and no removals, as when a managed list was left unchanged: the dialog closes
  // without a request.
  if (batches.empty()) return OnCancel();
  shareinvite::Outcome outcome;
  // Batches are sent one after another, and a failed one does not stop the rest. With 120
  // additions this makes three requests of 50, 50 and 20, and outcome adds up their replies.
  for (const shareinvite::Batch& batch : batches) {
    tagInviteShareReq request;
    request.sharer = parts_.host->Account();
    for (const std::wstring& number : batch.numbers) {
      request.shareeInfoList.push_back(tagShareeInfo{number, L"1", L"", L"", batch.removal ? L"2" : L"1", L""});
    }
    request.sharingRscList.push_back(Resource(itemId_, folder_, itemName_));
    request.ntfType = L"1";
    tagInviteShareRet reply;
    const int code = parts_.service->InviteShare(request, reply);
    std::vector<std::wstring> results;
    for (const tagShareRspInfo& info : reply.shareRspInfoList) results.push_back(info.result);
    outcome.Collect(batch, code, results);
  }
  history::Update(*parts_.settings, history::kContactSection, shareinvite::NewHistory(batches));
  // True while a row still names a member from before; the share then still has someone in it, and
  // SharedState will not report it as ended.
  const bool kept = std::any_of(rows.begin(), rows.end(), [&](const std::wstring& number) {
    return std::find(existing_.begin(), existing_.end(), number) != existing_.end();
  });
  // An empty optional means the replies do not change the state, so neither the cache nor the host
  // is told.
  if (const std::optional<bool> shared = outcome.SharedState(manage_, kept, !removed_.empty())) SetSharedState(*shared);
  const std::wstring notice = outcome.Notice([this](int code) { return parts_.host->ErrorText(code); });
  if (!notice.empty()) parts_.host->MessageBox(GetSafeHwnd(), notice, kCaption, 1, 0x20);
  OnCancel();
}

void CShareFileDlg::CancelWholeShare() {
  if (busy_) return;
  const int answer = parts_.host->MessageBox(GetSafeHwnd(), L"所有共享成员将无法访问该内容，确定要取消共享吗？",
                                             L"取消共享", 2, 0x10);
  // Any answer but 1 keeps the dialog open with its rows.
  if (answer != 1) return;
  tagCancelShareReq request;
  request.sharer = parts_.host->Account();
  request.objID = itemId_;
  request.objType = folder_ ? L"2" : L"1";
  tagCancelShareRet reply;
  const int code = parts_.service->CancelShare(request, reply);
  // A failed cancel shows its message and leaves the recorded state alone; either way the dialog
  // then closes.
  if (code != 0) {
    const std::wstring text = parts_.host->ErrorText(code);
    parts_.host->MessageBox(GetSafeHwnd(), text.empty() ? shareinvite::Outcome::kBusy : text, kCaption, 1, 0x20);
  } else {
    SetSharedState(false);
  }
  OnCancel();
}

void CShareFileDlg::SetSharedState(bool shared) {
  // The cache is optional and receives the inverse of folder_; the host is required.
  if (parts_.cache != nullptr) parts_.cache->SetItemShared(itemId_, !folder_, shared);
  parts_.host->SharedStateChanged(itemId_, itemName_, shared);
}

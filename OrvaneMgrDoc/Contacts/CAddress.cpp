/*
 * Loads the address book through a chain of asynchronous service calls, in which each reply
 * handler sends the next request, and answers lookups from the groups kept in memory. Refresh
 * claims the loading flag and empties the list; OnGroups builds the groups, and OnItems then files
 * one record per telephone number into them, so the groups must be in place before the contacts
 * are requested. A load that fails and one that succeeds both end in DoFinish, which publishes the
 * outcome and lets the next Refresh in. Readers answer nothing until the loaded flag is set, then
 * copy records out under the lock.
 */
#include "Contacts/CAddress.h"

#include <algorithm>

#include "Contacts/ContactText.h"
#include "Log/Log.h"
#include "server/src/adressop/AdressOPRecords.h"

namespace {

constexpr std::size_t kMaxSearchResults = 10;
const wchar_t* const kUngrouped = L"未分组";

void Step(const wchar_t* function, const wchar_t* step) {
  MGR_LOG(CLog::kInfo, function, L"通迅录-%s", step);
}

// The number is compared with the text as typed, the name and its spelling with the lowered text.
// A record without a name can match by number only. An empty text is found in every number, so it
// matches each record.
bool Matches(const tagContactItem& item, const std::wstring& text, const std::wstring& lower) {
  if (item.number.find(text) != std::wstring::npos) return true;
  if (item.name.empty()) return false;
  if (contacts::LowerAscii(item.name).find(lower) != std::wstring::npos) return true;
  return contacts::MatchPinyin(item.pinyin, lower);
}

// The group id comes from the caller, as one contact may be filed into several groups. kind stays
// 0, which marks a filed record rather than a display row.
tagContactItem FiledRecord(const tagItemInfo& item, int groupId, const std::wstring& number) {
  tagContactItem record;
  record.contactId = contacts::DecimalValue(item.contactId);
  record.groupId = groupId;
  record.name = item.name;
  record.number = number;
  record.pinyin = item.namePinyin;
  return record;
}

}  // namespace

CAddress& CAddress::GetInstance() {
  static CAddress* instance = new CAddress();
  return *instance;
}

void CAddress::Refresh() {
  // The exchange tests and claims the flag in one step, so of two threads calling at once only one
  // starts a chain. The service is tested first: otherwise the flag would stay set with no chain
  // to clear it.
  if (service_ == nullptr || m_bLoading.exchange(true)) return;
  m_bLoaded = false;
  m_bFailed = false;
  m_nContactCount = 0;
  ClearGroups();
  chain_ = service_;
  Step(L"CAddress::Refresh", L"OrvaneThirdLogin");
  chain_->ThirdLogin(chain_->AasToken(), [this](int status) { OnThirdLogin(status); });
}

void CAddress::OnThirdLogin(int status) {
  Step(L"CAddress::OrvaneThirdLoginCallback", L"OrvaneThirdLoginCallback");
  // A refused log-in is not yet a failure: registering is tried next, and both ways meet again in
  // AuthGetToken. Only a refusal there ends the load.
  if (status == 0) return AuthGetToken();
  Step(L"CAddress::OrvaneThirdLoginCallback", L"OrvaneRegisterAndLogin");
  chain_->RegisterAndLogin(chain_->Account(), chain_->AasToken(),
                             [this](int result) { OnRegisterAndLogin(result); });
}

void CAddress::OnRegisterAndLogin(int status) {
  Step(L"CAddress::OrvaneRegisterAndLoginCallback", L"OrvaneRegisterAndLoginCallback");
  if (status != 0) return DoFinish(true);
  AuthGetToken();
}

void CAddress::AuthGetToken() {
  Step(L"CAddress::authGetToken", L"authGetToken");
  chain_->AuthGetToken([this](int status) { OnAuthGetToken(status); });
}

void CAddress::OnAuthGetToken(int status) {
  Step(L"CAddress::AuthGetTokenCallback", L"AuthGetTokenCallback");
  if (status != 0) return DoFinish(true);
  Step(L"CAddress::groupGetList", L"groupGetList");
  chain_->GroupGetList([this](int result, const tagGroupGetListRet& groups) { OnGroups(result, groups); });
}

void CAddress::OnGroups(int status, const tagGroupGetListRet& groups) {
  Step(L"CAddress::GroupGetListCallback", L"GroupGetListCallback");
  // Both the status of the call and the error code inside the reply must be 0. The list is still
  // empty of this load's groups here, so nothing has to be undone.
  if (status != 0 || groups.nErrorCode != 0) return DoFinish(true);
  {
    const std::lock_guard<std::mutex> hold(lock_);
    for (const tagGroupInfo& info : groups.groups) {
      const auto id = static_cast<std::int32_t>(contacts::DecimalValue(info.groupId));
      const bool known = std::any_of(m_vecGroups.begin(), m_vecGroups.end(),
                                     [id](const tagContactGroup& g) { return g.groupId == id; });
      // Keeps group ids unique, the first one winning, since OnItems finds its target by id. Ids
      // 0, 5, 5 and -1 give two groups, 0 and 5.
      if (id == -1 || known) continue;
      tagContactGroup group;
      group.groupId = id;
      group.contactUserId = static_cast<std::int32_t>(contacts::DecimalValue(info.contactUserId));
      group.totalCount = info.totalCount;
      group.groupName = contacts::DecodeUnicodeEscapes(info.groupName);
      m_vecGroups.push_back(std::move(group));
    }
  }
  Step(L"CAddress::itemGetList", L"itemGetList");
  chain_->ItemGetList([this](int result, const tagItemGetListRet& items) { OnItems(result, items); });
}

void CAddress::OnItems(int status, const tagItemGetListRet& items) {
  Step(L"CAddress::ItemGetListCallback", L"ItemGetListCallback");
  if (status != 0 || items.nErrorCode != 0) {
    // The groups of this load are already in the list. DoFinish sets the loaded flag even after a
    // failure, so without this readers would be given groups that have no contacts.
    ClearGroups();
    return DoFinish(true);
  }
  int filed = 0;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    auto group = [this](int id) -> tagContactGroup* {
      auto found = std::find_if(m_vecGroups.begin(), m_vecGroups.end(),
                                [id](const tagContactGroup& g) { return g.groupId == id; });
      return found != m_vecGroups.end() ? &*found : nullptr;
    };
    // Contacts that name no group go into group 0, or are left out when the service sent no such
    // group. The pointer stays valid because m_vecGroups gains and loses no element while the lock
    // is held here.
    tagContactGroup* fallback = group(0);
    for (const tagItemInfo& item : items.items) {
      if (item.groups.empty()) {
        if (fallback == nullptr) continue;
        for (const std::wstring& phone : item.phones) fallback->contacts.push_back(FiledRecord(item, 0, phone));
        filed += static_cast<int>(item.phones.size());
        continue;
      }
      for (int id : item.groups) {
        tagContactGroup* target = group(id);
        if (target == nullptr) continue;
        for (const std::wstring& phone : item.phones) {
          if (phone.empty()) continue;
          target->contacts.push_back(FiledRecord(item, id, phone));
          // Counts records, not people: a contact with two numbers in two known groups adds 4.
          ++filed;
        }
      }
    }
    // Headings are dropped only when the sole group is the one named kUngrouped. The size test
    // comes first, so front() is not called on an empty list.
    m_bShowGroups = !(m_vecGroups.size() == 1 && m_vecGroups.front().groupName == kUngrouped);
  }
  m_nContactCount = filed;
  DoFinish(false);
}

void CAddress::DoFinish(bool failed) {
  // The order matters to other threads: whoever sees the loaded flag set by this load can already
  // read its failed flag and count. The loading flag falls last, so no new Refresh can reset the
  // flags while they are being written.
  m_bFailed = failed;
  m_bLoaded = true;
  m_bLoading = false;
  Step(L"CAddress::DoFinish", L"DoFinish");
}

void CAddress::ClearGroups() {
  const std::lock_guard<std::mutex> hold(lock_);
  m_vecGroups.clear();
}

void CAddress::SearchContacts(const std::wstring& text, std::vector<tagContactItem>& out) const {
  out.clear();
  if (!Readable()) return;
  const std::wstring lower = contacts::LowerAscii(text);
  const std::lock_guard<std::mutex> hold(lock_);
  for (const tagContactGroup& group : m_vecGroups) {
    for (const tagContactItem& item : group.contacts) {
      if (!Matches(item, text, lower)) continue;
      out.push_back(item);
      // Leaves both loops at the tenth match, so earlier groups take precedence and a contact
      // filed into several groups can fill several places.
      if (out.size() == kMaxSearchResults) return;
    }
  }
}

bool CAddress::FindGroup(int groupId, tagContactGroup& out) const {
  if (!Readable()) return false;
  const std::lock_guard<std::mutex> hold(lock_);
  for (const tagContactGroup& group : m_vecGroups) {
    if (group.groupId != groupId) continue;
    // Copies the group with all its contacts, so the caller keeps no reference into the list that
    // a later Refresh clears.
    out = group;
    return true;
  }
  return false;
}

bool CAddress::FindContactByNumber(const std::wstring& number, tagContactItem& out) const {
  if (!Readable()) return false;
  const std::lock_guard<std::mutex> hold(lock_);
  for (const tagContactGroup& group : m_vecGroups) {
    for (const tagContactItem& item : group.contacts) {
      if (item.number != number) continue;
      out = item;
      out.pinyin.clear();
      return true;
    }
  }
  return false;
}

void CAddress::GetContactRows(std::vector<tagContactItem>& out) const {
  if (!Readable()) return;
  // Read once before the loop, so that one call gives either all group rows or none.
  const bool groups = m_bShowGroups.load();
  const std::lock_guard<std::mutex> hold(lock_);
  for (const tagContactGroup& group : m_vecGroups) {
    if (groups) {
      tagContactItem row;
      row.kind = 2;
      row.groupId = group.groupId;
      row.name = group.groupName;
      out.push_back(std::move(row));
    }
    for (const tagContactItem& item : group.contacts) {
      out.push_back(item);
      // Marks the copy as a contact row; the filed record itself keeps kind 0.
      out.back().kind = 1;
    }
  }
}

void CAddress::GetContacts(std::vector<std::pair<std::wstring, std::wstring>>& out) const {
  if (!Readable()) return;
  const std::lock_guard<std::mutex> hold(lock_);
  for (const tagContactGroup& group : m_vecGroups) {
    for (const tagContactItem& item : group.contacts) out.emplace_back(item.number, item.name);
  }
}

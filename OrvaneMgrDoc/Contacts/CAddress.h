#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Contacts/ContactRecords.h"
#include "ContactService/IContactService.h"

struct tagGroupGetListRet;
struct tagItemGetListRet;

// The signed-in user's address book, loaded from the contacts service by a chain of five
// calls (account-centre log-in, or register-and-log-in when refused; access token; groups;
// contacts) and kept in memory until the module unloads.
//
// Threads: Refresh and the readers run on any thread (the dialogs call them on the GUI
// thread); the chain's steps run one after the other on reply threads of the service
// library. The group list is guarded by one lock, a leaf: readers copy out what they need
// under it, and no call out is made while it is held. The flags are atomic; readers test
// Loaded() and Failed(); no message tells them that a load has ended.
class CAddress {
 public:
  explicit CAddress(std::shared_ptr<IContactService> service = nullptr) : service_(std::move(service)) {}
  CAddress(const CAddress&) = delete;
  CAddress& operator=(const CAddress&) = delete;

  // The process's list, made on first use, never freed.
  static CAddress& GetInstance();
  // The service the next Refresh uses; a load under way keeps the one it started with.
  // The thread that calls Refresh.
  void SetService(std::shared_ptr<IContactService> service) { service_ = std::move(service); }

  // Starts a reload and returns at once; nothing while a load runs or without a service.
  void Refresh();

  bool Loaded() const { return m_bLoaded.load(); }
  bool Failed() const { return m_bFailed.load(); }
  bool Loading() const { return m_bLoading.load(); }
  bool ShowGroups() const { return m_bShowGroups.load(); }
  int ContactCount() const { return m_nContactCount.load(); }

  // Up to 10 records whose number contains text, whose name contains it (A-Z ignoring
  // case) or whose spelled name matches it; out is cleared first. Nothing until loaded.
  void SearchContacts(const std::wstring& text, std::vector<tagContactItem>& out) const;
  // A copy of the first group with that id; false when there is none or nothing is loaded.
  bool FindGroup(int groupId, tagContactGroup& out) const;
  // The first filed record with exactly that number, without its spelled name.
  bool FindContactByNumber(const std::wstring& number, tagContactItem& out) const;
  // Appends, per group, a group row (kind 2) when groups are shown, then its records as
  // contact rows (kind 1). Nothing until loaded.
  void GetContactRows(std::vector<tagContactItem>& out) const;
  // Appends (number, name) of every filed record.
  void GetContacts(std::vector<std::pair<std::wstring, std::wstring>>& out) const;
  // Frees every group.
  void ClearGroups();

 private:
  void OnThirdLogin(int status);
  void OnRegisterAndLogin(int status);
  void AuthGetToken();
  void OnAuthGetToken(int status);
  void OnGroups(int status, const tagGroupGetListRet& groups);
  void OnItems(int status, const tagItemGetListRet& items);
  void DoFinish(bool failed);
  bool Readable() const { return m_bLoaded.load(); }

  std::shared_ptr<IContactService> service_;
  std::shared_ptr<IContactService> chain_;  // the running load's: set by Refresh, read by its steps
  mutable std::mutex lock_;
  std::vector<tagContactGroup> m_vecGroups;  // under lock_
  std::atomic<bool> m_bShowGroups{false};
  std::atomic<int> m_nContactCount{0};
  std::atomic<bool> m_bLoaded{false};
  std::atomic<bool> m_bFailed{false};
  std::atomic<bool> m_bLoading{false};
};

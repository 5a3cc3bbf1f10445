#pragma once

#include "PlugInContract/AccountRecords.h"

class IAccountSession;
class IPageOpener;

// The service's web pages: the portal pages whose addresses come from config.ini (section
// "ORVANEMGR"), the member centre's message and change-password pages signed with the gate
// check, and the hand-over to the note client. Values put into an address are
// percent-encoded; the gate check is made over the raw values. Only http and https
// addresses are opened; a missing key opens nothing. Host's UI thread.
class CWebPages {
 public:
  // Both must outlive the object.
  CWebPages(IAccountSession& session, IPageOpener& opener);

  // Notification 2816: page 1 to 13 (8 is none); extra only selects page 2's data point.
  void OpenPortalPage(int page, int extra);
  void OpenUserMsgPage();
  // Asks the service for a temporary ticket (synchronously) to sign the user in on the page;
  // without one the page opens without it.
  void OpenChangePasswdWeb();
  // Notification 1124: records its data point; with a reply, hands the reply's window, the
  // account and the token to the note-client starter.
  void OpenNoteClient(const tagAccountReply* reply);

 private:
  void OpenConfiguredPage(const wchar_t* key);
  void Open(const std::wstring& url);

  IAccountSession& session_;
  IPageOpener& opener_;
};

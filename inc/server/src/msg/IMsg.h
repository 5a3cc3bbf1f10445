#pragma once

#include <cstddef>
#include <string>

#include "plat/Export.h"
#include "plat/WinTypes.h"
#include "plat/XmlCursor.h"
#include "server/src/msg/MsgFolderRecords.h"
#include "server/src/msg/MsgRequestRecords.h"
#include "server/src/msg/MsgStateRecords.h"

// The message service's class: unified messages with their attachments, message folders,
// conversations, management, unread sums, comments, receipts and moves. Requests go to the
// base address plus "/devapp/IMessage", "/extIntf/IMessage", "/lumoraApp/devapp/IMessage"
// or "/devapp/ICatalog" (each operation's own). All members are static.
//
// Results: 0 success; -1 before InitIMsg (nothing sent, no callback) and for an
// asynchronous request the engine refused; a failed synchronous exchange's transport code;
// -50 a reply without "result" (some readers say otherwise below); otherwise the server's
// resultCode, where an absent, empty or non-numeric one is -50, a failure.
//
// Synchronous calls block the calling thread. Asynchronous calls return at once with the
// record untouched; the caller files the record's callback under the operation's code
// first (1001 to 1012). Callbacks get a fresh record that lives only for the call, on an
// engine thread, except 1003 (GetUniMsgByID), whose reply is read and whose attachments
// are saved on the message worker (MsgAttachmentWorker.h), so that no download blocks an
// engine thread.
class ORVANE_EXPORT CIMsg {
 public:
  CIMsg() = default;
  virtual ~CIMsg() = default;

  // Stops the message worker, waiting up to ms for the job under way; queued replies are
  // dropped and later ones reach their callbacks with -1. Any thread but the worker.
  static void StopWorker(plat::DWORD ms);

  // Stores the base address and builds the header block (no session id, no Accept line);
  // the last call wins. Logs the user and the address, never the token. Any thread; hooked
  // into CAas::InitServer.
  static void InitIMsg(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                       const std::wstring& deviceId);
  // The header block that InitIMsg built; empty before.
  static std::wstring GetHttpHeader();

  // --- Unified messages ---
  static int AddMsg(const tagAddMsgParam& param, tagAddMsgRet& ret, bool async);
  static int GetUniMsg(const tagGetUniMsgParam& param, tagGetUniMsgRet& ret, bool async);
  static int GetUniMsgByID(const tagGetUniMsgByIDParam& param, tagGetUniMsgByIDRet& ret, bool async,
                           void* userData);
  static int DelCatalogMsg(const tagDelCatalogMsgParam& param, tagDelCatalogMsgRet& ret, bool async);
  static int SetMsgStatus(const tagSetMsgStatusParam& param, tagSetMsgStatusRet& ret, bool async);

  static int ParseAddMsgRet(const std::wstring& reply, tagAddMsgRet& ret);
  static int ParseGetUniMsgRet(const std::wstring& reply, tagGetUniMsgRet& ret);
  // Reads the message and its receipts, then saves its attachments (BeginParseAttachment),
  // whose result becomes the result. Blocks while contents are fetched.
  static int ParseGetUniMsgByIDRet(const std::wstring& reply, tagGetUniMsgByIDRet& ret);
  static int ParseDelCatalogMsgRet(const std::wstring& reply, tagDelCatalogMsgRet& ret);
  static int ParseSetMsgStatusRet(const std::wstring& reply, tagSetMsgStatusRet& ret);

  // Reads the "uniMsg" element that is xml's main position (no child position) into msg;
  // xml stays on it. Never fails: what is missing is left empty.
  static void ParseUniMsg(plat::XmlCursor& xml, tagUniMsg& msg);
  // A value of text type "4": Base64 whose bytes are the value's code units, up to the
  // first zero byte. Text that is not a whole number of groups gives "".
  static std::wstring DecodeTextType4(const std::wstring& text);

  // --- Attachments ---
  // Saves every content of ret.uniMsg in the message's attachment folder, in list order,
  // from the reply's tail or from its download address, and stores each file's path in its
  // localPath. 0, -50 (no folder, a failed download) or -1 (no block in the tail, a file
  // not written); the first failure ends the saving. Blocks while contents are fetched.
  static int BeginParseAttachment(const std::wstring& reply, tagGetUniMsgByIDRet& ret);
  // Creates Documents/Orvane/<account>/MMS/<msgId>; 1 with its path in folder when it exists
  // at the end under the documents folder, 0 otherwise (also for an account or message id
  // that is not one safe path component).
  static int CreateMsgAttachmentPath(std::wstring& folder, const std::wstring& msgId);
  // The next Base64 block of the reply's tail at or after pos (and after "</result>")
  // written to file; pos moves past the block. 0 or -1.
  static int parseMsgAttachMent(const std::wstring& reply, const std::wstring& file, std::size_t& pos);
  // Fetches the content's Base64 text from its address and writes it to file; 0 or -50.
  // The header block's credentials go only to an https address of a configured host.
  static int DownLoadMsgAttachmentByURL(const tagMsgCtn& content, const std::wstring& file);

  // --- Folders, conversations, management ---
  // Always synchronous: the flag is ignored.
  static int DelMsg(const tagDelMsgParam& param, tagDelMsgRet& ret, bool async);
  static int GetMessageInfoEx(const tagGetMessageInfoExParam& param, tagGetMessageInfoExRet& ret);
  static int GetMsgContacts(const tagGetMsgContactsParam& param, tagGetMsgContactsRet& ret, bool async);
  // Asynchronous exactly when callback is not null; userData goes to the transport only.
  static int MgtMessageInfo(const tagMgtMessageInfoParam& param, tagMgtMessageInfoRet& ret,
                            RequestCallback<tagMgtMessageInfoRet> callback, void* userData);

  // -1 without "result".
  static int ParseDelMsgRet(const std::wstring& reply, tagDelMsgRet& ret);
  static int ParseGetMessageInfoExRet(const std::wstring& reply, tagGetMessageInfoExRet& ret);
  static int ParseGetMsgContactsRet(const std::wstring& reply, tagGetMsgContactsRet& ret);
  // Reads "desc" whatever the code.
  static int ParseMgtMessageInfo(const std::wstring& reply, tagMgtMessageInfoRet& ret);

  // --- Unread sums, comments, online flag, receipts, moves ---
  static int GetUnreadMsgSum(const tagGetUnreadMsgSumParam& param, tagGetUnreadMsgSumRet& ret, bool async);
  static int SetMsgCmt(const tagSetMsgCmtParam& param, tagSetMsgCmtRet& ret, bool async);
  // The synchronous form reads whatever text came back, so a failed exchange gives -1.
  static int GetOnlineMsgFlg(const tagGetOnlineMsgFlgParam& param, tagGetOnlineMsgFlgRet& ret, bool async);
  static int SetRpt(const tagSetRptParam& param, tagSetRptRet& ret, bool async);
  static int MvMsg(const tagMvMsgParam& param, tagMvMsgRet& ret, bool async);

  // Codes: "int" read into the sum; a server code is passed on; -1 without "int".
  static int ParseGetUnreadMsgSumRet(const std::wstring& reply, tagGetUnreadMsgSumRet& ret);
  // A server code becomes -1.
  static int ParseSetMsgCmtRet(const std::wstring& reply, tagSetMsgCmtRet& ret);
  // -1 without "result" or without "int"; a server code is passed on.
  static int ParseGetOnlinMsgFlgRet(const std::wstring& reply, tagGetOnlineMsgFlgRet& ret);
  // A server code becomes -50.
  static int ParseSetRptRet(const std::wstring& reply, tagSetRptRet& ret);
  // A server code becomes -1.
  static int ParseMvMsgRet(const std::wstring& reply, tagMvMsgRet& ret);
};

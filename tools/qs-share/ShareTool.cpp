/*
 * Runs the link, share and calendar commands listed in one table. Commands on the account's own
 * disk turn a path into an entry with Find and hand its id to the library, while Leave looks for
 * its target in the list of received shares. Long lists are fetched page by page. Each command
 * appends its lines to out_ and returns 0 or the status of the failure it reported.
 */
#include "ShareTool.h"

#include <cctype>
#include <cwchar>

#include "CalendarCommands.h"
#include "QuorelSdk/SdkShare.h"
#include "plat/Text.h"

// The commands read args by index without checking its size, so they rely on the counts in their
// row: CalPut reads args[0] to args[3] and is listed with 4.
const ShareTool::Command ShareTool::kCommands[] = {
    {"link", 1, 1, &ShareTool::Link},     {"links", 0, 0, &ShareTool::Links},   {"unlink", 1, 1, &ShareTool::Unlink},
    {"invite", 2, 2, &ShareTool::Invite}, {"shares", 1, 1, &ShareTool::Shares}, {"leave", 1, 1, &ShareTool::Leave},
    {"cal-put", 4, 4, &ShareTool::CalPut}, {"cal-list", 0, 0, &ShareTool::CalList}, {"cal-del", 1, 1, &ShareTool::CalDel},
};

int ShareTool::Run(const Args& args) { return RunCommand(args, kCommands); }

namespace {

constexpr int kPageSize = 100;
constexpr wchar_t kFolderObject[] = L"0";
constexpr wchar_t kFileObject[] = L"1";
constexpr wchar_t kSent[] = L"1";
constexpr wchar_t kReceived[] = L"0";

std::string Utf8(const std::wstring& text) { return plat::ToUtf8(text); }

// Text that does not start with a number counts as 0, which ends a paged listing after its first
// page.
long long Count(const std::wstring& text) { return std::wcstoll(text.c_str(), nullptr, 10); }

// The name a share's object has: the share's own, else its folder's or file's.
std::wstring ShareName(const tagDetailShareRspInfo& share) {
  // ShareId below falls back in the same order, so a share's printed name and id describe the same
  // object.
  if (!share.shareInfo.shareRscID.name.empty()) return share.shareInfo.shareRscID.name;
  return share.catalogInfo.catalogID.empty() ? share.contentInfo.contentName : share.catalogInfo.catalogName;
}

std::wstring ShareId(const tagDetailShareRspInfo& share) {
  if (!share.shareInfo.shareRscID.objID.empty()) return share.shareInfo.shareRscID.objID;
  return share.catalogInfo.catalogID.empty() ? share.contentInfo.contentID : share.catalogInfo.catalogID;
}

// A filled catalogID marks a folder; without one the share is treated as a file.
bool IsFolder(const tagDetailShareRspInfo& share) { return !share.catalogInfo.catalogID.empty(); }

// An iCalendar date-time in UTC: 8 digits, "T", 6 digits, "Z".
bool IsUtcTime(const std::string& text) {
  if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z') return false;
  for (std::size_t i = 0; i < 15; ++i) {
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

int ShareTool::Missing(const std::string& what, const char* kind) {
  // An empty path stands for the root and is shown as "/".
  err_ += "qs-share: " + (what.empty() ? std::string("/") : what) + ": no such " + kind + "\n";
  return 1;
}

int ShareTool::Find(const std::string& path, CloudEntry* entry) {
  bool found = false;
  if (int rc = disk_->Resolve(path, entry, &found)) return Fail("listing", rc);
  // A path that resolves to the root is reported as missing, so the whole disk cannot be linked or
  // shared.
  return found && entry->id != CloudDisk::Root().id ? 0 : Missing(path);
}

int ShareTool::Link(const Args& args) {
  CloudEntry entry;
  if (int rc = Find(args[0], &entry)) return rc;
  tagGetOutLinkParam param;
  param.account = disk_->Account();
  // The id goes into exactly one of two lists below, caIDLst for a folder and coIDLst for a file.
  param.encrypt = 1;
  (entry.folder ? param.caIDLst : param.coIDLst).push_back(entry.id);
  tagGetOutLinkRet ret;
  if (int rc = GetOutLink(param, ret, nullptr, nullptr)) return Fail("link", rc);
  for (const tagOutLinkResOne& link : ret.getOutLinkResSet) {
    out_ += Utf8(link.linkID) + " " + Utf8(link.linkUrl) + " " + Utf8(link.passwd) + "\n";
  }
  return 0;
}

int ShareTool::Links(const Args&) {
  tagGetOutLinkLstReq param;
  param.account = disk_->Account();
  for (int first = 1;; first += kPageSize) {
    // Ranges start at 1 and include both ends: 1 to 100, then 101 to 200.
    param.bNum = first;
    param.eNum = first + kPageSize - 1;
    tagGetOutLinkLstRes ret;
    if (int rc = GetOutLinkLst(param, ret, nullptr, nullptr)) return Fail("links", rc);
    for (const tagOutLink& link : ret.outLinks) {
      out_ += Utf8(link.linkID) + " " + Utf8(link.url) + " " + Utf8(link.lkName) + "\n";
    }
    // With a count of 250 the third page, ending at 300, is the last. An empty page also ends the
    // loop, which could otherwise go on when the count promises more than the server delivers.
    if (ret.outLinks.empty() || param.eNum >= Count(ret.count)) return 0;
  }
}

int ShareTool::Unlink(const Args& args) {
  tagDelOutLinkRet ret;
  // The argument is a link id as Link and Links print it first on a line; it is not looked up on
  // the disk.
  const int rc = DelOutLink({disk_->Account(), {plat::FromUtf8(args[0])}}, ret, nullptr, nullptr);
  return rc == 0 ? 0 : Fail("unlink", rc);
}

int ShareTool::Invite(const Args& args) {
  CloudEntry entry;
  if (int rc = Find(args[0], &entry)) return rc;
  tagInviteShareReq req;
  req.sharer = disk_->Account();
  req.shareeInfoList.push_back({plat::FromUtf8(args[1]), L"1", L"0", L"0", L"0", L""});
  req.sharingRscList.push_back({entry.id, entry.folder ? kFolderObject : kFileObject, L""});
  req.ntfType = L"0";
  tagInviteShareRet ret;
  if (int rc = InviteShare(req, ret, nullptr, nullptr)) return Fail("invite", rc);
  // The call as a whole can succeed while an invitation in it fails, so each outcome's own result
  // is checked, and the first that is not 0 becomes the command's failure.
  for (const tagShareRspInfo& outcome : ret.shareRspInfoList) {
    const int result = static_cast<int>(Count(outcome.result));
    if (result != 0) return Fail("invite of " + Utf8(outcome.shareeInfo.sharee), result);
  }
  return 0;
}

// Appends to shares and returns the library's bare result, leaving the wording to the caller.
// After a failure the pages already fetched stay in shares, so callers check the result first.
int ShareTool::ListShares(bool sent, std::vector<tagDetailShareRspInfo>* shares) {
  tagGetShareListReq req;
  req.account = disk_->Account();
  req.sndRcv = sent ? kSent : kReceived;
  for (int first = 1;; first += kPageSize) {
    req.startRange = std::to_wstring(first);
    req.endRange = std::to_wstring(first + kPageSize - 1);
    tagGetShareListRsp ret;
    if (int rc = GetShareList(req, ret, nullptr, nullptr)) return rc;
    shares->insert(shares->end(), ret.detailShareRspInfoList.begin(), ret.detailShareRspInfoList.end());
    // Stops by the same rule as Links, on an empty page or once the range reaches the total.
    if (ret.detailShareRspInfoList.empty() || first + kPageSize - 1 >= Count(ret.totalNums)) return 0;
  }
}

int ShareTool::Shares(const Args& args) {
  // The word is checked before any request is sent.
  if (args[0] != "sent" && args[0] != "received") return Usage();
  std::vector<tagDetailShareRspInfo> shares;
  if (int rc = ListShares(args[0] == "sent", &shares)) return Fail("shares", rc);
  for (const tagDetailShareRspInfo& share : shares) {
    out_ += Utf8(ShareId(share)) + " " + Utf8(ShareName(share)) + " " + Utf8(share.shareInfo.sharer) + "\n";
  }
  return 0;
}

// A received share lies outside the account's own disk, so PATH names it by its name (the
// last part of the path) or by its id.
int ShareTool::Leave(const Args& args) {
  std::vector<tagDetailShareRspInfo> shares;
  if (int rc = ListShares(false, &shares)) return Fail("shares", rc);
  const std::vector<std::wstring> names = PathNames(args[0]);
  const std::wstring name = names.empty() ? std::wstring() : names.back();
  for (const tagDetailShareRspInfo& share : shares) {
    // A path without names, such as "/", matches nothing; without this test it could match a share
    // whose own name is empty.
    if (name.empty() || (ShareName(share) != name && ShareId(share) != name)) continue;
    tagLeaveShareReq req;
    // The id goes below into the list for its kind, catalogIDList for a folder and contentIDList
    // for a file.
    req.account = disk_->Account();
    (IsFolder(share) ? req.catalogIDList : req.contentIDList).push_back(ShareId(share));
    tagLeaveShareRsp ret;
    const int rc = LeaveShare(req, ret, nullptr, nullptr);
    // Only the first match is left, even when several shares bear the same name; giving the id
    // picks a particular one.
    return rc == 0 ? 0 : Fail("leave", rc);
  }
  return Missing(args[0]);
}

int ShareTool::CalPut(const Args& args) {
  // Both times are checked before the calendar is asked for anything, so a malformed one ends as a
  // usage error and changes nothing.
  if (!IsUtcTime(args[2]) || !IsUtcTime(args[3])) return Usage();
  const int rc = calendarcmd::Put(args[0], args[1], args[2], args[3]);
  return rc == 0 ? 0 : Fail("cal-put", rc);
}

int ShareTool::CalList(const Args&) {
  // List appends only after its requests have succeeded, so a failure leaves out_ as it was.
  const int rc = calendarcmd::List(&out_);
  return rc == 0 ? 0 : Fail("cal-list", rc);
}

int ShareTool::CalDel(const Args& args) {
  bool found = false;
  if (int rc = calendarcmd::Delete(args[0], &found)) return Fail("cal-del", rc);
  // Deleting an event the calendar lacks is not a library failure, so it is reported here, with
  // status 1.
  return found ? 0 : Missing(args[0], "event");
}

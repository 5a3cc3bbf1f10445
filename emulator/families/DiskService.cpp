/*
 * Answers the cloud disk's XML requests and its test hooks. Serve takes a request through sign-in,
 * body, account field and disk creation, in that order, and only then runs the operation's own
 * function; a step that fails ends the request with its code. The hooks take the account from a
 * parameter instead and check their input before they change anything. Whatever touches an
 * account's files or quota calls EnsureDisk first, and all of it works on the one DiskState held
 * here.
 */
#include "families/DiskService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/Auth.h"
#include "core/ReplyForms.h"
#include "core/Seed.h"
#include "families/DiskCodes.h"
#include "families/DiskXml.h"
#include "families/FullIds.h"

namespace emu::disk {

namespace {

// The characters of host names, IPv4 addresses, bracketed IPv6 addresses and ports. The Host
// header is copied into addresses in replies, so a slash, quote or blank in it makes RequestBase
// fall back to 127.0.0.1.
bool HostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == ':' || c == '[' || c == ']';
}

constexpr int kMaxFill = 10000;

// "prefix-0001suffix" for number 1.
std::string Numbered(const char* prefix, int number, const char* suffix) {
  // Four digits are a minimum width: 7 gives "0007", but 10000 keeps all five, so by name
  // file-10000.txt sorts between file-1000.txt and file-1001.txt.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", number);
  return std::string(prefix) + digits + suffix;
}

// A count parameter from 0 (also when absent) to kMaxFill; -1 otherwise.
int FillCount(const std::string& text) {
  if (text.empty()) return 0;
  // At most five digits keep atoi far from overflow; "10001" passes here and is refused by the
  // limit below.
  if (text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
  const int count = std::atoi(text.c_str());
  return count <= kMaxFill ? count : -1;
}

// The text goes out as it stands, so callers must pass finished JSON.
Reply Json(const std::string& text) {
  Reply reply;
  reply.contentType = "application/json";
  reply.body = text;
  return reply;
}

}  // namespace

Reply DiskResult(int code) { return code == kStoreFailed ? StatusReply(500) : ServiceReply(code); }

std::string RequestBase(const Request& request) {
  std::string host = request.Header("Host");
  if (host.empty() || !std::all_of(host.begin(), host.end(), HostChar)) host = "127.0.0.1";
  return request.scheme + "://" + host;
}

DiskService::DiskService(FamilyContext& context)
    : accounts_(context.accounts), store_(context.store), state_(context.store, context.blobDir) {}

std::map<std::string, int> DiskService::ShareMarks(const std::string& owner) {
  static const std::pair<const char*, int> kQueries[] = {
      {"SELECT obj_id FROM out_link WHERE owner = ?", kShareLinkMark},
      {"SELECT obj_id FROM share_object s WHERE sharer = ? AND EXISTS (SELECT 1 FROM share_member m WHERE m.share = s.id)",
       kMembersMark},
  };
  std::map<std::string, int> marks;
  for (const auto& [sql, mark] : kQueries) {
    std::vector<SqlRow> rows;
    // A failing query also drops the marks gathered so far, so the caller never gets a half-filled
    // map.
    if (store_.Query(sql, {owner}, &rows)) return {};
    for (const SqlRow& row : rows) {
      // The marks are combined, so an entry found by both queries carries both.
      if (!row.empty() && std::holds_alternative<std::string>(row[0])) marks[std::get<std::string>(row[0])] |= mark;
    }
  }
  return marks;
}

std::string DiskService::UserId(const std::string& account) {
  std::optional<AccountRecord> record = accounts_.Find(account);
  return record ? record->userId : std::string();
}

int DiskService::EnsureDisk(const std::string& account) {
  return state_.Ensure(account, account == kDemoAccount.account ? &SeedDemoDisk : nullptr);
}

Reply DiskService::Serve(const Request& request, const DiskOperation& operation) {
  std::optional<Session> session = Authenticate(request, accounts_);
  // A session of another authorization form is refused just as a missing one is.
  if (!session || session->form != AuthForm::Service) return ServiceReply(kNotSignedIn);
  RequestBody body;
  if (!body.Load(request.body)) return ServiceReply(kBadRequest);
  pugi::xml_node fields = body.Node(operation.inner);
  if (!fields) return ServiceReply(kBadRequest);
  ReadFullIds(fields, session->account.userId);
  const std::string& account = session->account.account;
  const std::string named = operation.account ? ChildText(fields, operation.account) : std::string();
  if (!named.empty() && named != account) return ServiceReply(kForeignAccount);
  if (int rc = EnsureDisk(account)) return DiskResult(rc);
  // The fields are a handle into the local body and the call refers to the request, so a handler
  // must not keep either after it returns.
  return operation.serve(*this, {request, fields, account, {disk::RequestBase(request), session->account.userId}});
}

Reply DiskService::AccountHook(const Request& request) {
  const std::string account = request.Param("account");
  const std::string token = request.Param("token");
  if (account.empty() || token.empty()) return StatusReply(400);
  // The account has to exist before the UPDATE, which would change no row for an unknown one.
  if (accounts_.Add(account, "Disk-" + account, "u" + account)) return StatusReply(500);
  return StatusReply(store_.Exec("UPDATE account SET token = ? WHERE account = ?", {token, account}) ? 500 : 204);
}

Reply DiskService::PutHook(const Request& request) {
  const std::string account = request.Param("account");
  if (!accounts_.Find(account)) return StatusReply(404);
  if (int rc = EnsureDisk(account)) return DiskResult(rc);
  const std::string updated = request.Param("updated");
  // Checked before the file is stored, so a malformed time leaves no file behind.
  if (!updated.empty() && !DiskState::ValidStamp(updated)) return StatusReply(400);
  File file;
  const std::string parent = request.Param("parent").empty() ? kRootId : request.Param("parent");
  if (int rc = state_.PutFile(account, parent, request.Param("name"), request.body, &file)) return DiskResult(rc);
  if (!updated.empty()) {
    if (int rc = state_.SetUpdated(account, file.id, updated)) return DiskResult(rc);
  }
  return Json("{\"contentID\": \"" + file.id + "\", \"version\": " + std::to_string(file.version) +
              ", \"digest\": \"" + file.digest + "\"}");
}

Reply DiskService::QuotaHook(const Request& request) {
  const std::string account = request.Param("account");
  const std::string bytes = request.Param("bytes");
  // Fifteen digits, at most 999999999999999, fit a 64-bit integer, so stoll below cannot throw.
  if (bytes.empty() || bytes.size() > 15 || bytes.find_first_not_of("0123456789") != std::string::npos) {
    return StatusReply(400);
  }
  if (!accounts_.Find(account)) return StatusReply(404);
  if (int rc = EnsureDisk(account)) return DiskResult(rc);
  const auto quotaBytes = static_cast<std::int64_t>(std::stoll(bytes));
  if (store_.Exec("UPDATE disk_account SET quota = ? WHERE account = ?", {quotaBytes, account})) return StatusReply(500);
  // Both numbers are read back from the store, so the answer shows what it holds after the update.
  std::int64_t quota = 0;
  std::int64_t used = 0;
  if (state_.Rows().Space(account, &quota, &used)) return StatusReply(500);
  return Json("{\"quota\": " + std::to_string(quota) + ", \"used\": " + std::to_string(used) + "}");
}

Reply DiskService::FillHook(const Request& request) {
  const std::string account = request.Param("account");
  const int folders = FillCount(request.Param("folders"));
  const int files = FillCount(request.Param("files"));
  if (folders < 0 || files < 0) return StatusReply(400);
  if (!accounts_.Find(account)) return StatusReply(404);
  if (int rc = EnsureDisk(account)) return DiskResult(rc);
  const std::string parent = request.Param("parent").empty() ? kRootId : request.Param("parent");
  if (int rc = Fill(account, parent, folders, files)) return DiskResult(rc);
  return StatusReply(204);
}

// Runs every step inside one Atomically call, and a nonzero code from the lambda stops at the
// first failure. Filling the same folder again asks for renamed folders, while the files go
// through PutFile, which stores a new version under a name already present.
int DiskService::Fill(const std::string& account, const std::string& parent, int folders, int files) {
  return state_.Atomically([&] {
    Folder folder;
    for (int i = 1; i <= folders; ++i) {
      const std::string name = Numbered("folder-", i, "");
      if (int rc = state_.CreateFolder(account, parent, name, "0", NameClash::Rename, &folder)) return rc;
    }
    File file;
    for (int i = 1; i <= files; ++i) {
      const std::string name = Numbered("file-", i, ".txt");
      // The name inside the body makes the bodies differ, so the files do not share one blob:
      // file-0001.txt holds 14 bytes, its name and a line feed.
      if (int rc = state_.PutFile(account, parent, name, name + "\n", &file)) return rc;
    }
    return 0;
  });
}

}  // namespace emu::disk

// Offline tasks of "/devapp/IUploadAndDownload": the service fetching a web file into the
// account's cloud. The emulator records the tasks in table "offline_task" (with the id of
// the content they will become) and fetches nothing; a task stays in the state it was
// given.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/DiskCodes.h"
#include "families/DiskQuery.h"
#include "families/DiskService.h"
#include "families/DiskXml.h"
#include "families/Families.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

constexpr char kOfflineFamily[] = "offline";
// Counted in bytes and inclusive: 2048 passes, 2049 is refused.
constexpr std::size_t kMaxUrl = 2048;
// The status is bound to both state parameters; a negative one makes the first test true and
// switches the filter off. Tasks with equal creation times fall back to insertion order, which
// keeps pages steady between calls.
constexpr char kListSql[] =
    "SELECT id, url, url_hash, priority, name, state, started, created, ended, received, total FROM offline_task"
    " WHERE account = ? AND (? < 0 OR state = ?) ORDER BY created, rowid";
constexpr const char* kSchemes[] = {"http://", "https://", "ftp://"};

// The list reply's elements, in the order of the columns that kListSql selects.
constexpr const char* kElements[] = {"contentID", "decodeUrl", "urlHash",   "priority", "ctnName", "state",
                                     "startTime", "createTime", "endTime", "revSize",  "totalSize"};

// The column order matters beyond this statement, because Add inserts without naming columns.
void AddSchema(Store& store) {
  store.AddSchema(kOfflineFamily, {"CREATE TABLE offline_task (id TEXT PRIMARY KEY, account TEXT NOT NULL,"
                            " url TEXT NOT NULL, url_hash TEXT NOT NULL, priority TEXT NOT NULL,"
                            " name TEXT NOT NULL, state INTEGER NOT NULL, started TEXT NOT NULL,"
                            " created TEXT NOT NULL, ended TEXT NOT NULL, received INTEGER NOT NULL,"
                            " total INTEGER NOT NULL)"});
}

// An absolute address of a scheme the service fetches, printable and without blanks.
bool FetchableUrl(const std::string& url) {
  if (url.size() > kMaxUrl) return false;
  // Drops blanks, control characters and DEL. Where char is signed, bytes above 0x7F compare as
  // negative and are refused too, so non-ASCII letters must arrive percent-encoded.
  if (!std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c != '\x7F'; })) return false;
  return std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](std::string_view scheme) {
    // The strict size test refuses a bare scheme with nothing after it.
    return url.size() > scheme.size() && portal::SameText(std::string_view(url).substr(0, scheme.size()), scheme);
  });
}

// The last part of the address's path, or its host.
std::string NameOf(const std::string& url) {
  // Relies on FetchableUrl having passed, since it takes "://" to be present. The query and
  // fragment go first, so that a slash inside them cannot be mistaken for a path separator.
  std::string rest = url.substr(url.find("://") + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  // What is left as host/dir/file.zip gives file.zip. With no slash left, rfind returns npos, and
  // npos + 1 wraps to 0, so the whole host is the name, including a port if there is one. An
  // address with nothing but slashes after its scheme gives an empty name.
  return rest.substr(rest.rfind('/') + 1);
}

// Unlike a plain text read, this also prints integers, because state, received and total are
// INTEGER columns. NULL and other kinds become an empty string.
std::string Text(const SqlValue& value) {
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  if (const std::int64_t* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  return {};
}

// Checks the address before drawing an id, so a refused request uses none up. The reply carries
// only the result code; the client learns the new task's id from the list operation.
Reply Add(disk::DiskService& service, const disk::DiskCall& call) {
  const std::string url = disk::ChildText(call.fields, "url");
  if (!FetchableUrl(url)) return ServiceReply(disk::kBadRequest);
  std::string id;
  if (service.State().Rows().NextId(false, &id)) return disk::DiskResult(disk::kStoreFailed);
  // Values go by table position: priority starts as '0', state as 0, the start and end times as
  // empty text, and both byte counts as 0. The hash is taken over the address exactly as sent, so
  // two spellings of one address hash differently.
  const int rc = service.State().Rows().Raw().Exec(
      "INSERT INTO offline_task VALUES (?, ?, ?, ?, '0', ?, 0, '', ?, '', 0, 0)",
      {id, call.account, url, portal::Md5Hex(url), NameOf(url), disk::DiskState::Now()});
  return rc ? disk::DiskResult(disk::kStoreFailed) : ServiceReply(0);
}

// Pairs column i with element i, so the row must come from kListSql; a column added there needs
// its name at the same place in kElements.
std::string TaskXml(const SqlRow& row) {
  std::string fields;
  for (std::size_t i = 0; i < std::size(kElements); ++i) fields += disk::Element(kElements[i], Text(row[i]));
  return disk::Wrap("offLine", fields);
}

// status below 0 lists every task; start and end number as a listing's page.
Reply List(disk::DiskService& service, const disk::DiskCall& call) {
  // atoll reads empty or non-numeric text as 0, so such a status lists only the tasks in state 0,
  // not all of them.
  const std::int64_t status = std::atoll(disk::ChildText(call.fields, "status").c_str());
  std::vector<SqlRow> rows;
  if (service.State().Rows().Raw().Query(kListSql, {call.account, status, status}, &rows)) {
    return disk::DiskResult(disk::kStoreFailed);
  }
  const disk::PageRange range = disk::PageRange::Parse(disk::ChildText(call.fields, "startNumber"),
                                                       disk::ChildText(call.fields, "endNumber"));
  // The page is cut after all matching rows were read, and the count in the reply is that of the
  // page, not of all matches.
  const std::vector<SqlRow> page = range.Of(rows);
  std::string tasks;
  for (const SqlRow& row : page) tasks += TaskXml(row);
  return ServiceReply(0, disk::List("array", page.size(), tasks));
}

// Every task named must be the account's; all change or none.
Reply Update(disk::DiskService& service, const disk::DiskCall& call) {
  // One state applies to all the tasks named, while each task may carry its own priority. Text
  // that is not a number becomes state 0.
  const std::int64_t state = std::atoll(disk::ChildText(call.fields, "state").c_str());
  Store& store = service.State().Rows().Raw();
  // The lambda declares no return type, so all its returns must have the same type. A non-zero
  // result undoes the updates already made: if the third task is not the account's, the first two
  // keep their old state.
  const int rc = store.Transaction([&] {
    for (pugi::xml_node task : call.fields.child("array").children("offline")) {
      std::vector<SqlRow> rows;
      const std::string id = disk::ChildText(task, "contentID");
      // The account is tested here because the UPDATE below matches by id alone.
      if (store.Query("SELECT id FROM offline_task WHERE id = ? AND account = ?", {id, call.account}, &rows)) {
        return disk::kStoreFailed;
      }
      if (rows.empty()) return disk::kFileMissing;
      const std::string priority = disk::ChildText(task, "priority");
      // The priority is bound twice, once for the empty test and once as the new value; an empty
      // one keeps what is stored.
      if (store.Exec("UPDATE offline_task SET state = ?, priority = CASE WHEN ? = '' THEN priority ELSE ? END"
                     " WHERE id = ?", {state, priority, priority, id})) {
        return disk::kStoreFailed;
      }
    }
    return 0;
  });
  return disk::DiskResult(rc);
}

}  // namespace

void InstallOffline(FamilyContext& context) {
  AddSchema(context.store);
  // The three operations share this one service; each handler's copy of the pointer keeps it alive
  // after this function returns.
  auto service = std::make_shared<disk::DiskService>(context);
  const std::string path = std::string(kServiceBasePath) + "/devapp/IUploadAndDownload";
  for (const disk::DiskOperation& operation :
       {disk::DiskOperation{"IUploadAndDownload", "addOffLineTask", nullptr, "MSISDN", &Add},
        disk::DiskOperation{"IUploadAndDownload", "getOffLine", nullptr, "MSISDN", &List},
        disk::DiskOperation{"IUploadAndDownload", "updateOffLineTask", nullptr, "MSISDN", &Update}}) {
    // The operation is captured by value because the loop runs over a temporary list that is gone
    // when requests arrive.
    context.registry.AddXmlOperation(path, operation.root,
                                     [service, operation](const Request& r) { return service->Serve(r, operation); });
  }
}

}  // namespace emu

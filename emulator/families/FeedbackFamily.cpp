// The feedback service under "/marketPlat/": a log archive is announced
// ("outerFeedbackFileUpload.action", answered with the address its bytes go to), then
// uploaded to that address (resumable with "Range: bytes=a-b", a at most the bytes held)
// with the Authorization of the announcing account, and feedback texts are posted
// ("feedback.action"), naming an archive by its file id. Forms carry the account's current
// service token. Replies are <root><code>N</code>...;
// the test hook "feedback" lists the archives and the feedback as XML.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/Auth.h"
#include "core/ByteRange.h"
#include "core/ReplyForms.h"
#include "families/DiskCodes.h"
#include "families/DiskService.h"
#include "families/DiskXml.h"
#include "families/Families.h"
#include "families/PortalTools.h"
#include "plat/Folders.h"
#include "plat/UniqueFd.h"

namespace emu {

namespace {

constexpr char kFeedbackFamily[] = "feedback";
// The cast to 64 bits comes before the shift, so the limit has the type it is compared in: 100 <<
// 20 is 104857600 bytes.
constexpr std::int64_t kMaxArchive = std::int64_t{100} << 20;

// Codes of the feedback service.
constexpr int kBadForm = 1;
constexpr int kNoArchive = 4;

// Post stores these fields in this order, with an empty element for one the form leaves out. The
// token is not in the list, so Post leaves it out of the stored text.
constexpr const char* kFeedbackFields[] = {"product", "clientType", "clientVersion", "device",   "os",
                                           "browser", "title",      "content",       "fileId",   "contentType"};

Reply CodeReply(int code, const std::string& inner = {}) {
  return portal::XmlDocument("<root>" + disk::Element("code", code) + inner + "</root>");
}

// Digits only, so a sign or a space gives none. At most 18 of them, since an 18-digit number fits
// 64 bits and atoll cannot overflow on it.
std::optional<std::int64_t> Decimal(const std::string& text) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::atoll(text.c_str());
}

// Rows in the store say who announced an archive and how far it has come; its bytes lie in a file
// under dir_ named by the file id. Announce makes the row, Upload fills the file and moves
// `received`, and Post accepts an archive only once the two sizes meet.
class Feedback {
 public:
  explicit Feedback(FamilyContext& context)
      : store_(context.store), accounts_(context.accounts), dir_(context.blobDir + "/feedback") {}

  static void AddSchema(Store& store) {
    store.AddSchema(kFeedbackFamily, {
        "CREATE TABLE feedback_archive (file_id TEXT PRIMARY KEY, task_id TEXT NOT NULL UNIQUE,"
        " account TEXT NOT NULL, name TEXT NOT NULL, size INTEGER NOT NULL, received INTEGER NOT NULL);"
        "CREATE TABLE feedback_entry (seq INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT NOT NULL,"
        " fields TEXT NOT NULL)",
    });
  }

  Reply Announce(const Request& request) {
    std::map<std::string, std::string> form = portal::FormFields(request.body);
    std::optional<std::string> account = Holder(form["token"]);
    if (!account) return CodeReply(disk::kNotSignedIn);
    const std::optional<std::int64_t> size = Decimal(form["fileSize"]);
    // A size of 0 is refused too, which matters to WholeArchive: a fresh row has received 0 and
    // must not look complete.
    if (form["fileName"].empty() || !size || *size <= 0 || *size > kMaxArchive) return CodeReply(kBadForm);
    // The task id goes into the upload address; the file id names the file on disk and is what
    // feedback refers to. A clash with a stored id breaks a key of the table and ends as a 500,
    // not as an overwrite.
    const std::string fileId = portal::RandomDigits(16);
    const std::string taskId = portal::RandomDigits(16);
    if (store_.Exec("INSERT INTO feedback_archive VALUES (?, ?, ?, ?, ?, 0)",
                    {fileId, taskId, *account, form["fileName"], *size})) {
      return StatusReply(500);
    }
    const std::string url = disk::RequestBase(request) + "/marketPlat/feedbackFile/" + taskId;
    return CodeReply(0, disk::Wrap("result", disk::Element("url", url) + disk::Element("fileId", fileId) +
                                                 disk::Element("taskId", taskId)));
  }

  Reply Upload(const Request& request) {
    std::vector<SqlRow> rows;
    std::optional<Session> session = Authenticate(request, accounts_);
    if (!session) return StatusReply(401);
    // Matching the account as well makes another account's task look like an unknown one, a 404.
    if (store_.Query("SELECT file_id, size, received FROM feedback_archive WHERE task_id = ? AND account = ?",
                     {request.matches.at(0), session->account.account}, &rows)) {
      return StatusReply(500);
    }
    if (rows.empty()) return StatusReply(404);
    const std::string fileId = std::get<std::string>(rows[0][0]);
    const std::int64_t size = std::get<std::int64_t>(rows[0][1]);
    const std::int64_t start = RangeStart(request.Header("Range"));
    const std::int64_t end = start + static_cast<std::int64_t>(request.body.size());
    // With size 1000 and 400 bytes received, 600 bytes from 400 end at 1000 and pass. A start of
    // 401 would leave a gap, and 601 bytes from 400 would end past the announced size; both get
    // 416.
    if (start < 0 || start > std::get<std::int64_t>(rows[0][2]) || end > size) return StatusReply(416);
    // The row is updated only after the bytes are written, so a failed write does not move
    // `received`.
    if (!Write(fileId, start, request.body)) return StatusReply(500);
    // `received` is set to the end of this part, not added to: 50 bytes sent again from 100 make
    // it 150, the length Write cuts the file to.
    if (store_.Exec("UPDATE feedback_archive SET received = ? WHERE file_id = ?", {end, fileId})) return StatusReply(500);
    return CodeReply(0);
  }

  Reply Post(const Request& request) {
    std::map<std::string, std::string> form = portal::FormFields(request.body);
    std::optional<std::string> account = Holder(form["token"]);
    if (!account) return CodeReply(disk::kNotSignedIn);
    // Naming an archive is optional, but a named one must be the account's own and fully uploaded.
    if (!form["fileId"].empty() && !WholeArchive(*account, form["fileId"])) return CodeReply(kNoArchive);
    std::string text;
    for (const char* name : kFeedbackFields) text += disk::Element(name, form[name]);
    if (store_.Exec("INSERT INTO feedback_entry (account, fields) VALUES (?, ?)", {*account, text})) {
      return StatusReply(500);
    }
    return CodeReply(0);
  }

  // <feedback><archive fileId="F" name="N" size="S" received="R"/>...
  //           <entry account="A"><product>...</product>...</entry>...</feedback>
  Reply List() {
    std::vector<SqlRow> archives;
    std::vector<SqlRow> entries;
    if (store_.Query("SELECT file_id, name, size, received FROM feedback_archive ORDER BY rowid", {}, &archives) ||
        store_.Query("SELECT account, fields FROM feedback_entry ORDER BY seq", {}, &entries)) {
      return StatusReply(500);
    }
    std::string list;
    for (const SqlRow& row : archives) {
      list += "<archive fileId=\"" + std::get<std::string>(row[0]) + "\" name=\"" +
              portal::XmlText(std::get<std::string>(row[1])) + "\" size=\"" +
              std::to_string(std::get<std::int64_t>(row[2])) + "\" received=\"" +
              std::to_string(std::get<std::int64_t>(row[3])) + "\"/>";
    }
    for (const SqlRow& row : entries) {
      // The fields were turned into elements by Post; escaping them again would show their tags as
      // text.
      list += "<entry account=\"" + portal::XmlText(std::get<std::string>(row[0])) + "\">" +
              std::get<std::string>(row[1]) + "</entry>";
    }
    return portal::XmlDocument("<feedback>" + list + "</feedback>");
  }

 private:
  // The account whose current service token this is.
  std::optional<std::string> Holder(const std::string& token) {
    std::vector<SqlRow> rows;
    // A store failure counts as no holder, so callers answer kNotSignedIn for it as well.
    if (token.empty() || store_.Query("SELECT account FROM account WHERE token = ?", {token}, &rows) || rows.empty()) {
      return std::nullopt;
    }
    return std::get<std::string>(rows[0][0]);
  }

  bool WholeArchive(const std::string& account, const std::string& fileId) {
    std::vector<SqlRow> rows;
    return store_.Query("SELECT 1 FROM feedback_archive WHERE file_id = ? AND account = ? AND received = size",
                        {fileId, account}, &rows) == 0 &&
           !rows.empty();
  }

  bool Write(const std::string& fileId, std::int64_t start, const std::string& bytes) const {
    if (plat::MakeDirs(dir_, 0700) != 0) return false;
    // No O_TRUNC: a resumed part must keep the bytes before `start`.
    const plat::UniqueFd file(::open((dir_ + "/" + fileId).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const int fd = file.Get();
    // A short write counts as a failure. The truncation drops what an earlier, longer upload left
    // behind the new end, so the file's length equals the `received` that Upload stores next.
    return fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), start) == static_cast<ssize_t>(bytes.size()) &&
           ::ftruncate(fd, start + static_cast<off_t>(bytes.size())) == 0;
  }

  Store& store_;
  AccountTable& accounts_;
  const std::string dir_;
};

}  // namespace

void InstallFeedback(FamilyContext& context) {
  Feedback::AddSchema(context.store);
  // Each handler holds a copy of the pointer, which keeps the object alive after this function
  // returns.
  auto feedback = std::make_shared<Feedback>(context);
  context.registry.AddRoute("POST", "/marketPlat/outerFeedbackFileUpload.action",
                            [feedback](const Request& r) { return feedback->Announce(r); });
  context.registry.AddRoute("POST", "/marketPlat/feedback.action",
                            [feedback](const Request& r) { return feedback->Post(r); });
  for (const char* method : {"POST", "PUT"}) {
    // The 16 digits match the length Announce asks RandomDigits for, and the group is what Upload
    // reads as matches.at(0).
    context.registry.AddRoute(method, R"(/marketPlat/feedbackFile/(\d{16}))",
                              [feedback](const Request& r) { return feedback->Upload(r); });
  }
  context.registry.AddTestHook("GET", "feedback", [feedback](const Request&) { return feedback->List(); });
}

}  // namespace emu

// The operation log: batches of user-behaviour records ("recordOprLogEx" on
// "/devapp/ILog") and single records of the older form ("recordOprLog" on
// "/lumoraApp/devapp/ILog"), stored in table "oprlog_record"; the test hook "oprlog" lists
// what was stored as XML.
#include <pugixml.hpp>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/Auth.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/DiskCodes.h"
#include "families/Families.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

constexpr char kOprLogFamily[] = "oprlog";
// Record copies these children in this order, whatever their order in the request, and drops a
// child that isn't listed.
constexpr const char* kRecordFields[] = {"key",      "time", "owner",      "uid",  "operated",
                                         "caid",     "coid", "share",      "reqChunnel", "other"};

// The text of an element: every text and CDATA section directly inside it, joined (a text
// holding "]]>" arrives split over two sections).
std::string JoinedText(pugi::xml_node node) {
  // Nested elements are skipped. Two CDATA sections holding "a]]" and ">b" give back "a]]>b",
  // which a single section could not carry.
  std::string text;
  for (pugi::xml_node part : node.children()) {
    if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) text += part.value();
  }
  return text;
}

// A record text is a sequence of elements, the event key among them.
bool IsRecordText(const std::string& text) {
  // The wrapping element gives the loose sibling elements one parent, under which key can be
  // looked up.
  pugi::xml_document doc;
  if (!doc.load_string(("<r>" + text + "</r>").c_str())) return false;
  // On a node, empty() tells only whether it is missing, so a key element without text passes
  // here, while Record also asks for text inside it.
  return !doc.child("r").child("key").empty();
}

class OprLog {
 public:
  explicit OprLog(FamilyContext& context) : store_(context.store), accounts_(context.accounts) {}

  static void AddSchema(Store& store) {
    store.AddSchema(kOprLogFamily, {"CREATE TABLE oprlog_record (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                              " account TEXT NOT NULL, form TEXT NOT NULL, text TEXT NOT NULL)"});
  }

  // The whole batch is checked by BatchTexts before Stored writes anything, so one bad item turns
  // down all of them.
  Reply Batch(const Request& request) {
    std::optional<std::string> account = SignedIn(request);
    if (!account) return ServiceReply(disk::kNotSignedIn);
    std::optional<std::vector<std::string>> texts = BatchTexts(request.body);
    if (!texts) return ServiceReply(disk::kBadRequest);
    return Stored(*account, "batch", *texts);
  }

  Reply Record(const Request& request) {
    std::optional<std::string> account = SignedIn(request);
    if (!account) return ServiceReply(disk::kNotSignedIn);
    pugi::xml_document doc;
    // A body that doesn't parse gives a null node, and children of a null node are null too. So a
    // broken body, another root element and a missing key all end in the same kBadRequest below.
    pugi::xml_node root = doc.load_string(request.body.c_str()) ? doc.child("recordOprLog") : pugi::xml_node();
    if (root.child("key").text().empty()) return ServiceReply(disk::kBadRequest);
    std::ostringstream text;
    // Printing a null node writes nothing, so an absent field leaves no trace in the stored text.
    // A request with time before key is stored as key, then time.
    for (const char* field : kRecordFields) root.child(field).print(text, "", pugi::format_raw);
    return Stored(*account, "record", {text.str()});
  }

  // <records><record account="A" form="batch|record">text</record>...</records>
  Reply List() {
    std::vector<SqlRow> rows;
    if (store_.Query("SELECT account, form, text FROM oprlog_record ORDER BY seq", {}, &rows)) return StatusReply(500);
    std::string records;
    for (const SqlRow& row : rows) {
      // The columns are TEXT NOT NULL, which std::get relies on, since it throws on another type.
      // The form needs no escaping because Stored is only called with "batch" or "record".
      records += "<record account=\"" + portal::XmlText(std::get<std::string>(row[0])) + "\" form=\"" +
                 std::get<std::string>(row[1]) + "\">" + portal::XmlText(std::get<std::string>(row[2])) + "</record>";
    }
    return portal::XmlDocument("<records>" + records + "</records>");
  }

 private:
  std::optional<std::string> SignedIn(const Request& request) {
    std::optional<Session> session = Authenticate(request, accounts_);
    // A session of another form counts the same as no session.
    if (!session || session->form != AuthForm::Service) return std::nullopt;
    return session->account.account;
  }

  // The items of a batch; nullopt when the body, the announced length or an item is wrong.
  static std::optional<std::vector<std::string>> BatchTexts(const std::string& body) {
    pugi::xml_document doc;
    if (!doc.load_string(body.c_str())) return std::nullopt;
    pugi::xml_node list = doc.child("recordOprLogEx").child("userBehaviorLog");
    std::vector<std::string> texts;
    for (pugi::xml_node item : list.children("item")) texts.push_back(JoinedText(item));
    const char* length = list.attribute("length").value();
    // A missing list must be refused by itself: it has no items, and its absent length reads as 0,
    // so the counts would agree. A list that is present with length 0 and no items is accepted and
    // stores nothing.
    if (list.empty() || texts.size() != std::strtoull(length, nullptr, 10)) return std::nullopt;
    for (const std::string& text : texts) {
      if (!IsRecordText(text)) return std::nullopt;
    }
    return texts;
  }

  Reply Stored(const std::string& account, const char* form, const std::vector<std::string>& texts) {
    // The first failing insert ends the loop, and its code is handed to Transaction. With no texts
    // the body runs no insert and reports 0.
    const int rc = store_.Transaction([&] {
      for (const std::string& text : texts) {
        if (int r = store_.Exec("INSERT INTO oprlog_record (account, form, text) VALUES (?, ?, ?)",
                                {account, std::string(form), text})) {
          return r;
        }
      }
      return 0;
    });
    return rc ? StatusReply(500) : ServiceReply(0);
  }

  Store& store_;
  AccountTable& accounts_;
};

}  // namespace

void InstallOprLog(FamilyContext& context) {
  OprLog::AddSchema(context.store);
  // The handlers share this object through their copies of the pointer, which keep it alive after
  // this function returns. It holds references into the context, so the store and account table
  // must outlive the handlers.
  auto log = std::make_shared<OprLog>(context);
  const std::string base = kServiceBasePath;
  context.registry.AddXmlOperation(base + "/devapp/ILog", "recordOprLogEx",
                                   [log](const Request& r) { return log->Batch(r); });
  context.registry.AddXmlOperation(base + "/lumoraApp/devapp/ILog", "recordOprLog",
                                   [log](const Request& r) { return log->Record(r); });
  context.registry.AddTestHook("GET", "oprlog", [log](const Request&) { return log->List(); });
}

}  // namespace emu

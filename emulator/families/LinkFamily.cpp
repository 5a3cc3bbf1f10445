// Public links over the cloud disk on "/devapp/IOutLink": made, listed in pages, changed and
// deleted by their owner; browsed, downloaded (through a ticket address under
// "/lumoraApp/outlink/download/") and saved into another disk by any signed-in account that
// knows the link and its password. Notifications of a link on
// "/devapp/oxel_message.IMessage" are recorded, never sent; the test hook "notify" lists
// them. Tables "out_link", "out_link_ticket" and "notify_record".
#include <pugixml.hpp>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/DiskCodes.h"
#include "families/DiskXml.h"
#include "families/Families.h"
#include "families/PortalTools.h"
#include "families/SharedCall.h"

namespace emu {

namespace {

using disk::ChildItems;
using disk::ChildText;
using disk::Element;
using disk::Wrap;
using shared::SignedCall;

constexpr char kLinkFamily[] = "outlink";
constexpr char kDownloadPath[] = "/outlink/download/";

// One row of out_link. LinkOf fills it by position, so the fields, kLinkColumns and LinkOf must
// keep one order; a new column has to be added to all three at the same place.
struct LinkRow {
  std::string id;
  std::string owner;
  std::string objId;
  std::int64_t objType = 0;  // 0 folder, 1 file
  std::string name;
  std::string passwd;
  std::int64_t encrypt = 0;
  std::int64_t linkType = 0;
  std::int64_t pubType = 0;
  std::string desc;
  std::string created;
  std::string updated;
  std::int64_t downloads = 0;
  std::int64_t saves = 0;
  std::int64_t browses = 0;
};

constexpr char kLinkColumns[] =
    "id, owner, obj_id, obj_type, name, passwd, encrypt, link_type, pub_type, descr, created, updated, dl_times,"
    " sv_times, brw_times";

// A value of another type reads as empty text here and as 0 in LinkNumber, where a plain std::get
// would throw.
std::string LinkText(const SqlValue& v) { return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : ""; }
std::int64_t LinkNumber(const SqlValue& v) { return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0; }

LinkRow LinkOf(const SqlRow& r) {
  return {LinkText(r[0]),   LinkText(r[1]),   LinkText(r[2]),   LinkNumber(r[3]),  LinkText(r[4]),   LinkText(r[5]),   LinkNumber(r[6]), LinkNumber(r[7]),
          LinkNumber(r[8]), LinkText(r[9]),   LinkText(r[10]),  LinkText(r[11]),   LinkNumber(r[12]), LinkNumber(r[13]), LinkNumber(r[14])};
}

// What lies behind a folder or file: its files, their count and total size.
struct LinkContents {
  std::vector<const disk::File*> files;
  std::int64_t bytes = 0;
};

// A file link whose file is gone gives no files and 0 bytes instead of an error. For a folder link
// the files of each folder in the subtree are gathered: folders holding 3 and 2 files give 5.
LinkContents ContentsOf(const disk::DiskTree& tree, const LinkRow& link) {
  LinkContents contents;
  if (link.objType == 1) {
    if (const disk::File* file = tree.FindFile(link.objId)) contents.files.push_back(file);
  } else {
    for (const std::string& folder : tree.Subtree(link.objId)) {
      for (const disk::File* file : tree.ChildFiles(folder)) contents.files.push_back(file);
    }
  }
  for (const disk::File* file : contents.files) contents.bytes += file->size;
  return contents;
}

// Serves the link operations from the store and the disk. Create, ListLinks, Delete and Change act
// for the owner, going by call.account. Browse, Download and Save start with Open, which finds the
// link and loads its owner's tree, whoever calls. The links themselves live in the tables and not
// in this object.
class Links {
 public:
  explicit Links(FamilyContext& context) : disk_(context), store_(context.store) {}

  // The three counters start at 0 by default, so Create's INSERT leaves them out. `seq` keeps the
  // order of creation, by which Select sorts.
  static void AddSchema(Store& store) {
    store.AddSchema(kLinkFamily,
                    {"CREATE TABLE out_link (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                     " owner TEXT NOT NULL, obj_id TEXT NOT NULL, obj_type INTEGER NOT NULL, name TEXT NOT NULL,"
                     " passwd TEXT NOT NULL, encrypt INTEGER NOT NULL, link_type INTEGER NOT NULL,"
                     " pub_type INTEGER NOT NULL, descr TEXT NOT NULL, created TEXT NOT NULL, updated TEXT NOT NULL,"
                     " dl_times INTEGER NOT NULL DEFAULT 0, sv_times INTEGER NOT NULL DEFAULT 0,"
                     " brw_times INTEGER NOT NULL DEFAULT 0)",
                     "CREATE TABLE out_link_ticket (ticket TEXT PRIMARY KEY, link TEXT NOT NULL, file TEXT NOT NULL)",
                     "CREATE TABLE notify_record (seq INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT NOT NULL,"
                     " kind TEXT NOT NULL, link TEXT NOT NULL, type INTEGER NOT NULL, recipient TEXT NOT NULL)"});
  }

  disk::DiskService& Disk() { return disk_; }

  Reply Serve(const Request& request, const char* inner, Reply (Links::*serve)(const SignedCall&)) {
    return shared::ServeSigned(disk_, request, inner, "account",
                               [&](const SignedCall& call) { return (this->*serve)(call); });
  }

  // Makes one link for each item of coIDLst, then of caIDLst. The rows are gathered in `made`
  // first, so one missing file or folder refuses the request before a row is written.
  Reply Create(const SignedCall& call) {
    std::optional<disk::DiskTree> tree;
    if (int rc = disk_.State().Load(call.account, &tree)) return disk::DiskResult(rc);
    std::vector<LinkRow> made;
    auto add = [&](const std::string& id, std::int64_t type, const std::string& name) {
      LinkRow link;
      link.id = portal::RandomHex(8);
      link.owner = call.account;
      link.objId = id;
      link.objType = type;
      link.name = name;
      // atoll gives 0 for a missing or non-numeric field. Another number asks for a password: 1
      // and 7 both get one, 0 leaves it empty. The number itself is stored as sent.
      link.encrypt = std::atoll(ChildText(call.fields, "encrypt").c_str());
      link.passwd = link.encrypt ? portal::RandomHex(2) : std::string();
      link.linkType = std::atoll(ChildText(call.fields, "linkType").c_str());
      link.pubType = std::atoll(ChildText(call.fields, "pubType").c_str());
      link.desc = ChildText(call.fields, "desc");
      link.created = link.updated = disk::DiskState::Now();
      const std::string dedicated = ChildText(call.fields, "dedicatedName");
      // A dedicated name replaces the object's own on every link of the request: three items sent
      // with one dedicated name make three links of that name.
      if (!dedicated.empty()) link.name = dedicated;
      made.push_back(std::move(link));
    };
    for (const std::string& id : ChildItems(call.fields, "coIDLst", "item")) {
      const disk::File* file = tree->FindFile(id);
      if (!file) return ServiceReply(disk::kFileMissing);
      add(id, 1, file->name);
    }
    for (const std::string& id : ChildItems(call.fields, "caIDLst", "item")) {
      const disk::Folder* folder = tree->FindFolder(id);
      if (!folder || folder->hidden) return ServiceReply(disk::kFolderMissing);
      add(id, 0, folder->name);
    }
    if (made.empty()) return ServiceReply(disk::kBadRequest);
    std::string set;
    // The reply's items are built alongside the inserts, but `set` is used only when the
    // transaction returned 0. A failed insert leaves the loop at once and becomes kStoreFailed.
    const int rc = store_.Transaction([&] {
      for (const LinkRow& l : made) {
        if (int r = store_.Exec("INSERT INTO out_link (id, owner, obj_id, obj_type, name, passwd, encrypt, link_type,"
                                " pub_type, descr, created, updated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                {l.id, l.owner, l.objId, l.objType, l.name, l.passwd, l.encrypt, l.linkType,
                                 l.pubType, l.desc, l.created, l.updated})) {
          return r;
        }
        set += Wrap("getOutLinkResOne", Element("objID", l.objId) + Element("linkID", l.id) +
                                            Element("linkUrl", Url(call, l)) + Element("linkUrlMin", ShortUrl(call, l)) +
                                            Element("passwd", l.passwd));
      }
      return 0;
    });
    if (rc) return disk::DiskResult(disk::kStoreFailed);
    return ServiceReply(0, Wrap("getOutLinkRes", disk::List("getOutLinkResSet", made.size(), set)));
  }

  Reply ListLinks(const SignedCall& call) {
    std::vector<LinkRow> links;
    if (Select("owner = ?", {call.account}, &links)) return disk::DiskResult(disk::kStoreFailed);
    std::optional<disk::DiskTree> tree;
    // The tree is loaded once and shared by the rows, since LinkXml counts each link's files in it
    // anew.
    if (int rc = disk_.State().Load(call.account, &tree)) return disk::DiskResult(rc);
    const shared::Page page = shared::PageOf(ChildText(call.fields, "bNum"), ChildText(call.fields, "eNum"));
    std::string items;
    std::size_t count = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
      // Positions start at 1, so links[0] is position 1. The reply's count covers the owner's
      // links on and off the page: 12 links with a page holding 5 give count 12 and 5 items.
      if (!page.Holds(i + 1)) continue;
      items += LinkXml(call, links[i], *tree);
      ++count;
    }
    return ServiceReply(0, Wrap("getOutLinkLstRes", Element("count", static_cast<long long>(links.size())) +
                                                        disk::List("outLinks", count, items)));
  }

  Reply Delete(const SignedCall& call) {
    const std::vector<std::string> ids = ChildItems(call.fields, "linkIDs", "item");
    if (ids.empty()) return ServiceReply(disk::kBadRequest);
    // The whole list is checked before the first DELETE, so one unknown id, or another owner's,
    // leaves the other links in place. Both cases get the same answer.
    for (const std::string& id : ids) {
      std::optional<LinkRow> link = Find(id);
      if (!link || link->owner != call.account) return ServiceReply(shared::kLinkMissing);
    }
    const int rc = store_.Transaction([&] {
      for (const std::string& id : ids) {
        // Tickets must go along with their link: TicketDownload looks for the ticket and not for
        // the link, so a ticket left behind would still serve its file.
        if (int r = store_.Exec("DELETE FROM out_link_ticket WHERE link = ?", {id})) return r;
        if (int r = store_.Exec("DELETE FROM out_link WHERE id = ?", {id})) return r;
      }
      return 0;
    });
    return rc ? disk::DiskResult(disk::kStoreFailed) : ServiceReply(0);
  }

  // passwdOpr 2 gives the link a new password, 1 takes it away, anything else keeps it; a
  // description or name is changed when given. The reply's text is the password now.
  Reply Change(const SignedCall& call) {
    std::optional<LinkRow> link = Find(ChildText(call.fields, "linkID"));
    if (!link || link->owner != call.account) return ServiceReply(shared::kLinkMissing);
    const std::string opr = ChildText(call.fields, "passwdOpr");
    if (opr == "2") link->passwd = portal::RandomHex(2);
    if (opr == "1") link->passwd.clear();
    // `encrypt` follows the password that results, not passwdOpr: keeping an empty password stores
    // 0, while a new or a kept one stores 1.
    link->encrypt = link->passwd.empty() ? 0 : 1;
    const std::string desc = ChildText(call.fields, "desc");
    const std::string name = ChildText(call.fields, "linkName");
    // An empty field keeps the stored text, so a description can be replaced here but not emptied.
    if (!desc.empty()) link->desc = desc;
    if (!name.empty()) link->name = name;
    if (store_.Exec("UPDATE out_link SET passwd = ?, encrypt = ?, descr = ?, name = ?, updated = ? WHERE id = ?",
                    {link->passwd, link->encrypt, link->desc, link->name, disk::DiskState::Now(), link->id})) {
      return disk::DiskResult(disk::kStoreFailed);
    }
    return ServiceReply(0, Element("String", link->passwd));
  }

  // A page of the folders, then the files, of a folder behind the link (its top when none
  // is named); a file link shows its file.
  Reply Browse(const SignedCall& call) {
    std::optional<LinkRow> link;
    std::optional<disk::DiskTree> tree;
    // From here on `link` and `tree` are both set; the tree is that of the link's owner, not the
    // caller's.
    if (std::optional<Reply> refused = Open(call, ChildText(call.fields, "passwd"), &link, &tree)) return *refused;
    std::string folder = ChildText(call.fields, "pCaID");
    // A file link ignores pCaID: `folder` becomes the file's id, and the reply gives it back as
    // pCaID.
    if (folder.empty() || link->objType == 1) folder = link->objId;
    // The tree reaches beyond the link, so a named folder must lie within the linked one, or a
    // visitor could list the owner's other folders. A linked folder that no longer exists also
    // ends here.
    if (link->objType == 0 && !(tree->FindFolder(folder) && tree->IsWithin(folder, link->objId))) {
      return ServiceReply(shared::kNotInLink);
    }
    const shared::Page page = shared::PageOf(ChildText(call.fields, "bNum"), ChildText(call.fields, "eNum"));
    std::string folders;
    std::string files;
    // One count runs through the folders and then the files, so a page can span both. With 3
    // visible folders and 4 files, positions 3 to 5 are the last folder and the first two files,
    // and nodNum is 7.
    std::size_t position = 0;
    if (link->objType == 0) {
      for (const disk::Folder* child : tree->ChildFolders(folder)) {
        // The hidden test comes first, so a hidden folder takes no position and is left out of
        // nodNum.
        if (!child->hidden && page.Holds(++position)) folders += FolderXml(*child);
      }
      for (const disk::File* file : tree->ChildFiles(folder)) {
        if (page.Holds(++position)) files += FileXml(call, *file);
      }
    } else if (const disk::File* file = tree->FindFile(link->objId)) {
      files = FileXml(call, *file);
      // Set only when the file is still there; for a file that is gone nodNum is 0 and coLst is
      // empty.
      position = 1;
    }
    store_.Exec("UPDATE out_link SET brw_times = brw_times + 1 WHERE id = ?", {link->id});
    return ServiceReply(
        0, Wrap("getOutLinkInfoRes",
                Element("pCaID", folder) + Element("nodNum", static_cast<long long>(position)) + Wrap("caLst", folders) +
                    Wrap("coLst", files) + Element("nikeName", link->owner) +
                    Element("isCreator", link->owner == call.account ? "1" : "0") + Element("lkName", link->name) +
                    Element("ctTime", link->created) + Element("dlTimes", link->downloads) + Element("desc", link->desc)));
  }

  // One file behind the link: a ticket address that serves its body.
  Reply Download(const SignedCall& call) {
    std::optional<LinkRow> link;
    std::optional<disk::DiskTree> tree;
    if (std::optional<Reply> refused = Open(call, {}, &link, &tree, false)) return *refused;
    const std::vector<std::string> files = ChildItems(call.fields, "coIDLst", "item");
    // A ticket row holds a single file, so exactly one file and no folder is accepted.
    if (files.size() != 1 || !ChildItems(call.fields, "caIDLst", "item").empty()) {
      return ServiceReply(disk::kBadRequest);
    }
    // The ticket later serves its file without looking at the link, so the check that the file
    // belongs to the link has to be made here.
    if (!Behind(*tree, *link, files.front())) return ServiceReply(shared::kNotInLink);
    const std::string ticket = portal::RandomHex(16);
    // The count goes up with the ticket, not with the fetch: a ticket fetched twice adds 1, and
    // one not fetched at all adds 1 as well.
    const int rc = store_.Transaction([&] {
      if (int r = store_.Exec("INSERT INTO out_link_ticket (ticket, link, file) VALUES (?, ?, ?)",
                              {ticket, link->id, files.front()})) {
        return r;
      }
      return store_.Exec("UPDATE out_link SET dl_times = dl_times + 1 WHERE id = ?", {link->id});
    });
    if (rc) return disk::DiskResult(disk::kStoreFailed);
    // Built from the same two constants as the GET route in InstallLinks, so that the address
    // leads to TicketDownload.
    const std::string url = call.wire.base + kServiceBasePath + kDownloadPath + ticket;
    return ServiceReply(0, Wrap("dlFromOutLinkRes", Element("redrUrl", url)));
  }

  // Copies of the files and folders behind the link into a folder of the account's disk.
  Reply Save(const SignedCall& call) {
    std::optional<LinkRow> link;
    std::optional<disk::DiskTree> tree;
    if (std::optional<Reply> refused = Open(call, {}, &link, &tree, false)) return *refused;
    std::string target = ChildText(call.fields, "pCaID");
    // The target is a folder of the caller's disk, while the ids in the two lists belong to the
    // owner's tree.
    if (target.empty()) target = disk::kRootId;
    const std::vector<std::string> files = ChildItems(call.fields, "coIDLst", "item");
    const std::vector<std::string> folders = ChildItems(call.fields, "caIDLst", "item");
    // Each id is checked before the copying starts. A refused request therefore copies nothing,
    // and the results of FindFile and FindFolder can be dereferenced below without another test.
    for (const std::string& id : files) {
      if (!Behind(*tree, *link, id)) return ServiceReply(shared::kNotInLink);
    }
    for (const std::string& id : folders) {
      if (!tree->FindFolder(id) || link->objType != 0 || !tree->IsWithin(id, link->objId)) {
        return ServiceReply(shared::kNotInLink);
      }
    }
    Saved saved;
    // Unlike the plain store transactions, this one passes rc on: SaveFile and SaveFolder return
    // the disk's own codes, which say more than kStoreFailed.
    const int rc = disk_.State().Atomically([&] {
      for (const std::string& id : files) {
        if (int r = SaveFile(call.account, *tree->FindFile(id), target, &saved)) return r;
      }
      for (const std::string& id : folders) {
        if (int r = SaveFolder(call.account, *tree, *tree->FindFolder(id), target, &saved)) return r;
      }
      // One save for each request, however many files and folders it copies.
      return store_.Exec("UPDATE out_link SET sv_times = sv_times + 1 WHERE id = ?", {link->id});
    });
    if (rc) return disk::DiskResult(rc);
    return ServiceReply(0, Wrap("dl2DFromOutLinkRes", Element("result", "0") + Element("fNum", saved.files) +
                                                          Element("tolSize", saved.bytes)));
  }

  // GET of a ticket address: the file's body.
  Reply TicketDownload(const Request& request) {
    std::vector<SqlRow> rows;
    if (store_.Query("SELECT file FROM out_link_ticket WHERE ticket = ?", {request.matches.at(0)}, &rows)) {
      return StatusReply(500);
    }
    if (rows.empty()) return StatusReply(404);
    std::optional<disk::File> file;
    // The ticket holds a file id, so the file is looked up at each fetch: one deleted since the
    // ticket was made gives 404.
    if (disk_.State().Rows().LoadFile(LinkText(rows[0][0]), &file)) return StatusReply(500);
    if (!file || file->deleted) return StatusReply(404);
    std::shared_ptr<const FileSource> bytes = disk_.State().Blobs().Open(file->digest);
    // The file's row exists, so bytes that cannot be opened are a failure here, a 500, and not a
    // missing file.
    return bytes ? SourceReply(200, std::move(bytes)) : StatusReply(500);
  }

  // A notification of one of the account's links to the recipients of the list, recorded.
  Reply Notify(const SignedCall& call, const char* kind, const char* list) {
    const std::vector<std::string> recipients = ChildItems(call.fields, list, "item");
    const std::string length = call.fields.child(list).attribute("length").value();
    // The length attribute is compared as text: two items need exactly "2", and "02" or a missing
    // attribute is refused. An empty list is refused even with length "0".
    if (recipients.empty() || length != std::to_string(recipients.size())) return ServiceReply(disk::kBadRequest);
    const std::string linkId = ChildText(call.fields, "linkID");
    std::optional<LinkRow> link = Find(linkId);
    if (!link || link->owner != call.account) return NotifyReply(shared::kLinkMissing, "no such link");
    const std::int64_t type = std::atoll(ChildText(call.fields, "type").c_str());
    const int rc = store_.Transaction([&] {
      for (const std::string& to : recipients) {
        if (int r = store_.Exec("INSERT INTO notify_record (account, kind, link, type, recipient) VALUES (?, ?, ?, ?, ?)",
                                {call.account, std::string(kind), linkId, type, to})) {
          return r;
        }
      }
      return 0;
    });
    if (rc) return StatusReply(500);
    return NotifyReply(0, "recorded " + std::to_string(recipients.size()));
  }

  // <records><record account="A" kind="sms|email" link="L" type="T">recipient</record>...</records>
  Reply Notifications() {
    std::vector<SqlRow> rows;
    if (store_.Query("SELECT account, kind, link, type, recipient FROM notify_record ORDER BY seq", {}, &rows)) {
      return StatusReply(500);
    }
    std::string records;
    for (const SqlRow& r : rows) {
      records += "<record account=\"" + portal::XmlText(LinkText(r[0])) + "\" kind=\"" + LinkText(r[1]) + "\" link=\"" +
                 portal::XmlText(LinkText(r[2])) + "\" type=\"" + std::to_string(LinkNumber(r[3])) + "\">" +
                 portal::XmlText(LinkText(r[4])) + "</record>";
    }
    return portal::XmlDocument("<records>" + records + "</records>");
  }

 private:
  // Running totals of one Save, passed by pointer down the folder recursion. Only files count;
  // folders do not.
  struct Saved {
    std::int64_t files = 0;
    std::int64_t bytes = 0;
  };

  static Reply NotifyReply(int code, const std::string& desc) {
    return portal::XmlDocument("<result resultCode=\"" + std::to_string(code) + "\" desc=\"" + portal::XmlText(desc) +
                               "\"></result>");
  }

  static std::string Url(const SignedCall& call, const LinkRow& link) {
    return call.wire.base + kServiceBasePath + "/l/" + link.id;
  }
  static std::string ShortUrl(const SignedCall& call, const LinkRow& link) { return call.wire.base + "/s/" + link.id; }

  // `where` becomes part of the SQL text, so it must be fixed text with ? for the values, as both
  // callers pass it. Rows are appended to `links`, and a failed query adds none.
  int Select(const std::string& where, const std::vector<SqlValue>& params, std::vector<LinkRow>* links) {
    std::vector<SqlRow> rows;
    if (int rc = store_.Query(std::string("SELECT ") + kLinkColumns + " FROM out_link WHERE " + where + " ORDER BY seq",
                              params, &rows)) {
      return rc;
    }
    for (const SqlRow& r : rows) links->push_back(LinkOf(r));
    return 0;
  }

  std::optional<LinkRow> Find(const std::string& id) {
    std::vector<LinkRow> links;
    // A store failure looks the same as an unknown id, so callers answer it as a missing link.
    if (id.empty() || Select("id = ?", {id}, &links) || links.empty()) return std::nullopt;
    return links.front();
  }

  // The link the request names with its owner's tree; the refusal when it cannot be opened.
  // The password is checked when checkPassword is set.
  std::optional<Reply> Open(const SignedCall& call, const std::string& password, std::optional<LinkRow>* link,
             std::optional<disk::DiskTree>* tree, bool checkPassword = true) {
    *link = Find(ChildText(call.fields, "linkID"));
    if (!*link) return ServiceReply(shared::kLinkMissing);
    if (checkPassword && !(*link)->passwd.empty() && password != (*link)->passwd) {
      return ServiceReply(shared::kLinkPassword);
    }
    if (disk_.State().Load((*link)->owner, tree)) return disk::DiskResult(disk::kStoreFailed);
    return std::nullopt;
  }

  static bool Behind(const disk::DiskTree& tree, const LinkRow& link, const std::string& fileId) {
    const disk::File* file = tree.FindFile(fileId);
    if (!file) return false;
    // A file link covers just its own file. For a folder link the file's parent must lie within
    // the linked folder, so files in deeper folders count too.
    return link.objType == 1 ? file->id == link.objId : tree.IsWithin(file->parent, link.objId);
  }

  int SaveFile(const std::string& account, const disk::File& file, const std::string& target, Saved* saved) {
    std::string bytes;
    // The bytes are read whole into memory and put back as a new file of the account, so the copy
    // does not depend on the owner's row.
    if (!disk_.State().Blobs().Get(file.digest, &bytes)) return disk::kStoreFailed;
    disk::File stored;
    if (int rc = disk_.State().PutFile(account, target, file.name, bytes, &stored)) return rc;
    ++saved->files;
    saved->bytes += file.size;
    return 0;
  }

  int SaveFolder(const std::string& account, const disk::DiskTree& tree, const disk::Folder& folder,
                 const std::string& target, Saved* saved) {
    disk::Folder made;
    // The new folder must exist first, since its id is the target for what lies inside.
    if (int rc = disk_.State().CreateFolder(account, target, folder.name, folder.type, disk::NameClash::Rename, &made)) {
      return rc;
    }
    for (const disk::File* file : tree.ChildFiles(folder.id)) {
      if (int rc = SaveFile(account, *file, made.id, saved)) return rc;
    }
    for (const disk::Folder* child : tree.ChildFolders(folder.id)) {
      // The recursion repeats the nesting: A holding B holding f.txt becomes a new A in the
      // target, a new B inside it and a copy of f.txt in that.
      if (int rc = SaveFolder(account, tree, *child, made.id, saved)) return rc;
    }
    return 0;
  }

  std::string LinkXml(const SignedCall& call, const LinkRow& link, const disk::DiskTree& tree) const {
    const LinkContents contents = ContentsOf(tree, link);
    // "0" goes out for a folder link and also for a file link whose file is gone, since front()
    // must not be called on an empty list.
    const std::string coType =
        link.objType == 1 && !contents.files.empty() ? disk::ContentTypeOf(contents.files.front()->name) : "0";
    return Wrap("outLink",
                Element("linkID", link.id) + Element("encrypt", link.encrypt) + Element("url", Url(call, link)) +
                    Element("linkUrlMin", ShortUrl(call, link)) + Element("lkName", link.name) +
                    Element("ctTime", link.created) + Element("lastUdTime", link.updated) +
                    Element("lastAudTime", link.updated) + Element("passwd", link.passwd) +
                    Element("fNum", static_cast<long long>(contents.files.size())) +
                    Element("tolSize", contents.bytes) + Element("audRes", "0") + Element("audDesc", "") +
                    Element("linkType", link.linkType) + Element("objType", link.objType) +
                    Element("coType", coType) + Element("desc", link.desc) + Element("pubType", link.pubType) +
                    Element("dlTimes", link.downloads) + Element("svTimes", link.saves) +
                    Element("brwTimes", link.browses) + Element("smallThumbnail", ""));
  }

  static std::string FolderXml(const disk::Folder& folder) {
    return Wrap("outLinkCaInfo", Element("caID", folder.id) + Element("caName", folder.name) +
                                     Element("ctTime", folder.created) + Element("udTime", folder.updated) +
                                     Element("dlTimes", "0"));
  }

  static std::string FileXml(const SignedCall& call, const disk::File& file) {
    const std::string thumbnail = disk::ThumbnailUrl(call.wire, file.id, "s");
    return Wrap("outLinkCoInfo",
                Element("coID", file.id) + Element("coName", file.name) +
                    Element("coType", disk::ContentTypeOf(file.name)) + Element("coSuffix", disk::SuffixOf(file.name)) +
                    Element("coSize", file.size) + Element("udTime", file.updated) + Element("thumbnailURL", thumbnail) +
                    Element("bthumbnailURL", disk::ThumbnailUrl(call.wire, file.id, "b")) +
                    Element("presentURL", "") + Element("presentLURL", "") + Element("presentHURL", "") +
                    Element("safestate", file.safeState) + Element("auditResult", "0") +
                    Element("transferstate", "0") + Element("dlTimes", file.downloaded));
  }

  disk::DiskService disk_;
  Store& store_;
};

}  // namespace

void InstallLinks(FamilyContext& context) {
  Links::AddSchema(context.store);
  // The handlers share this one object, and their copies of the pointer keep it alive after the
  // function returns.
  auto links = std::make_shared<Links>(context);
  const std::string path = std::string(kServiceBasePath) + "/devapp/IOutLink";
  // `root` is the name the operation is registered under, `inner` the one Serve hands to
  // ServeSigned, and `serve` the method that answers.
  const struct {
    const char* root;
    const char* inner;
    Reply (Links::*serve)(const SignedCall&);
  } operations[] = {
      {"getOutLink", "getOutLinkReq", &Links::Create},         {"delOutLink", "delOutLinkReq", &Links::Delete},
      {"getOutLinkLst", "getOutLinkLstReq", &Links::ListLinks}, {"getOutLinkInfo", "getOutLinkInfoReq", &Links::Browse},
      {"dlFromOutLink", "dlFromOutLinkReq", &Links::Download},  {"dl2DFromOutLink", "dl2DFromOutLinkReq", &Links::Save},
      {"modOutLink", "modOutLinkReq", &Links::Change},
  };
  for (const auto& op : operations) {
    // `op` is captured by value because the table and the loop variable end with this function;
    // its strings are literals, so the copied pointers stay valid.
    context.registry.AddXmlOperation(path, op.root,
                                     [links, op](const Request& r) { return links->Serve(r, op.inner, op.serve); });
  }
  const std::string messages = std::string(kServiceBasePath) + "/devapp/oxel_message.IMessage";
  for (const auto& [root, kindName, listName] : {std::tuple{"sendNotifySMS", "sms", "recvMSISDN"},
                                                 std::tuple{"sendNotifyEmail", "email", "recvEmail"}}) {
    // Kept as a std::string in the capture, so inner.c_str() is valid while the call runs:
    // "sendNotifySMS" gives "sendNotifySMSReq".
    const std::string inner = std::string(root) + "Req";
    // Copied to plain variables because a lambda cannot capture structured bindings before C++20.
    const char* kind = kindName;
    const char* list = listName;
    context.registry.AddXmlOperation(messages, root, [links, inner, kind, list](const Request& r) {
      // Serve takes only methods whose sole argument is the SignedCall; Notify needs the kind and
      // the list too, so ServeSigned is called directly.
      return shared::ServeSigned(links->Disk(), r, inner.c_str(), "account",
                                 [&](const SignedCall& call) { return links->Notify(call, kind, list); });
    });
  }
  // The group is the ticket that TicketDownload reads as matches.at(0).
  context.registry.AddRoute("GET", std::string(kServiceBasePath) + kDownloadPath + "([0-9a-f]+)",
                            [links](const Request& r) { return links->TicketDownload(r); });
  context.registry.AddTestHook("GET", "notify", [links](const Request&) { return links->Notifications(); });
}

}  // namespace emu

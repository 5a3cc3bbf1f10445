// Shares between accounts on "/devapp/oxel_share.IShare" (invite, cancel, list, details,
// leave, reply) and the listing of a shared folder on "/devapp/oxel_nd.ICatalog". A share is
// one object of the sharer's disk with its members; tables "share_object" and
// "share_member". The listings show the object as it stands in the sharer's disk.
// Test hook "shares" (GET, ?account=...&sent=1) lists the object ids of an account's shares.
#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/DiskCodes.h"
#include "families/DiskXml.h"
#include "families/Families.h"
#include "families/PubAccReads.h"
#include "families/ShareOpening.h"
#include "families/SharedCall.h"

namespace emu {

namespace {

using disk::ChildText;
using disk::Element;
using disk::Wrap;
using shared::SignedCall;

constexpr char kShareFamily[] = "share";
constexpr char kFolderType[] = "0";
constexpr char kFileType[] = "1";
// AddMember writes this type on every new share; the invite has no say in it.
constexpr char kDefaultShareType[] = "21";
// A new membership is unread ("2") until the member replies with a read status.
constexpr char kUnreadStatus[] = "2";

// One membership, with its fields kept as the text the client sent. In Invite, readStatus holds
// the request's value, which is echoed in the reply, while the table receives kUnreadStatus
// instead.
struct ShareMember {
  std::string sharee;
  std::string role;
  std::string status;
  std::string readStatus;
  std::string oprType;
  std::string time;
};

// One share_object row together with its members, as Select fills it. The sharer and objId pair is
// unique, but objId alone is not: two sharers may each share an object with the same id.
struct ShareRow {
  std::int64_t id = 0;
  std::string sharer;
  std::string objId;
  std::string objType;
  std::string shareType;
  std::string created;
  std::vector<ShareMember> members;
};

// A value of another type, such as a null, becomes empty text here, where a plain std::get would
// throw.
std::string ShareText(const SqlValue& value) {
  return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

std::int64_t ShareNumber(const SqlValue& value) {
  return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : 0;
}

// The texts of the "String" children of the child list.
std::vector<std::string> ShareStrings(pugi::xml_node fields, const char* list) {
  std::vector<std::string> texts;
  for (pugi::xml_node item : fields.child(list).children("String")) texts.push_back(item.text().get());
  return texts;
}

// Serves the share operations. Signed requests enter through Serve, which hands a checked
// SignedCall to one of the handlers; these read shares through Select and write inside a store
// transaction, apart from what Answer passes to MarkFoldersRead. ListHook is the one entry that
// takes no SignedCall. Object names and details are not stored with the share but looked up in the
// sharer's disk for each reply.
class Shares {
 public:
  explicit Shares(FamilyContext& context) : disk_(context), store_(context.store) {}

  static void AddSchema(Store& store) {
    // AddMember depends on both keys: UNIQUE (sharer, obj_id) makes a second invite reuse the
    // share, and PRIMARY KEY (share, sharee) makes it replace the membership. No foreign key ties
    // the tables, so Cancel has to clear both.
    store.AddSchema(kShareFamily,
                    {"CREATE TABLE share_object (id INTEGER PRIMARY KEY AUTOINCREMENT, sharer TEXT NOT NULL,"
                     " obj_id TEXT NOT NULL, obj_type TEXT NOT NULL, share_type TEXT NOT NULL, created TEXT NOT NULL,"
                     " UNIQUE (sharer, obj_id))",
                     "CREATE TABLE share_member (share INTEGER NOT NULL, sharee TEXT NOT NULL, role TEXT NOT NULL,"
                     " status TEXT NOT NULL, read_status TEXT NOT NULL, opr_type TEXT NOT NULL,"
                     " share_time TEXT NOT NULL, PRIMARY KEY (share, sharee))"});
  }

  // accountField names the request field that must match the signed-in account. It is null for
  // Invite, whose sharer sits one level deeper in inviteInfo and is checked there.
  Reply Serve(const Request& request, const char* inner, const char* accountField,
              Reply (Shares::*serve)(const SignedCall&)) {
    return shared::ServeSigned(disk_, request, inner, accountField,
                               [&](const SignedCall& call) { return (this->*serve)(call); });
  }

  Reply Invite(const SignedCall& call) {
    pugi::xml_node info = call.fields.child("inviteInfo");
    const std::string sharer = ChildText(info, "sharer");
    // A missing sharer is taken to be the caller; only a different name is refused.
    if (!sharer.empty() && sharer != call.account) return ServiceReply(disk::kForeignAccount);
    std::optional<disk::DiskTree> tree;
    if (int rc = disk_.State().Load(call.account, &tree)) return disk::DiskResult(rc);
    std::vector<std::pair<std::string, std::string>> objects;  // id, type
    for (pugi::xml_node object : info.child("sharingRscList").children("dirFileID")) {
      const std::string id = ChildText(object, "objID");
      // The root folder is excluded here, so its id falls through to the file lookup and normally
      // ends as kFileMissing. One id that is not found refuses the whole invite, before anything
      // has been written.
      if (tree->FindFolder(id) && id != disk::kRootId) {
        objects.emplace_back(id, kFolderType);
      } else if (tree->FindFile(id)) {
        objects.emplace_back(id, kFileType);
      } else {
        return ServiceReply(disk::kFileMissing);
      }
    }
    if (objects.empty()) return ServiceReply(disk::kBadRequest);
    std::string outcomes;
    int shareResult = 0;
    const int rc = store_.Transaction([&] {
      for (pugi::xml_node sharee : info.child("shareeInfoList").children("shareeInfo")) {
        const ShareMember member{ChildText(sharee, "sharee"), ChildText(sharee, "role"),     ChildText(sharee, "status"),
                            ChildText(sharee, "readStus"), ChildText(sharee, "oprType"), disk::DiskState::Now()};
        // An unknown sharee is an outcome, not a failure: the transaction goes on and the others
        // are still added. With A known and B unknown, A gets a membership for each object, B gets
        // an entry carrying kUnknownAccount, and shareResult becomes kUnknownAccount. Only a store
        // error makes the lambda return nonzero.
        const int result = Known(member.sharee, call.account) ? 0 : shared::kUnknownAccount;
        for (const auto& [id, type] : objects) {
          if (result != 0) continue;
          if (int r = AddMember(call.account, id, type, member)) return r;
        }
        // The first nonzero result is kept, so a later known sharee does not reset it to 0.
        if (result != 0 && shareResult == 0) shareResult = result;
        outcomes += Wrap("shareRspInfo", Element("sharer", call.account) + MemberXml(member, false) +
                                             Element("result", std::to_string(result)));
      }
      return 0;
    });
    if (rc) return disk::DiskResult(disk::kStoreFailed);
    // Each shareeInfo adds exactly one entry to outcomes, known or not, so counting the request's
    // nodes gives the length of the reply's list.
    const std::size_t count = info.child("shareeInfoList").select_nodes("shareeInfo").size();
    return ServiceReply(0, Wrap("inviteShareRes", disk::List("shareRspInfoList", count, outcomes) +
                                                      Element("shareResult", std::to_string(shareResult))));
  }

  Reply Cancel(const SignedCall& call) {
    // Passing true limits the search to shares the caller sent, so a member who tries to cancel
    // gets kShareMissing; members use Leave.
    std::optional<ShareRow> share = Find(call.account, ChildText(call.fields.child("sharingRscID"), "objID"), true);
    if (!share) return ServiceReply(shared::kShareMissing);
    const int rc = store_.Transaction([&] {
      if (int r = store_.Exec("DELETE FROM share_member WHERE share = ?", {share->id})) return r;
      return store_.Exec("DELETE FROM share_object WHERE id = ?", {share->id});
    });
    return rc ? disk::DiskResult(disk::kStoreFailed) : ServiceReply(0);
  }

  Reply ListShares(const SignedCall& call) {
    const bool sent = ChildText(call.fields, "sndRcv") == "1";
    std::vector<ShareRow> shares;
    if (int rc = Load(call.account, sent, &shares)) return disk::DiskResult(rc);
    pugi::xml_node page = call.fields.child("pageToken");
    const shared::Page bounds = shared::PageOf(ChildText(page, "startRange"), ChildText(page, "endRange"));
    std::string entries;
    std::size_t count = 0;
    for (std::size_t i = 0; i < shares.size(); ++i) {
      // Page positions count from 1, hence i + 1. Shares outside the page are skipped before
      // DetailXml, which loads the sharer's whole disk for each entry.
      if (!bounds.Holds(i + 1)) continue;
      std::optional<std::string> entry = DetailXml(call, shares[i], sent);
      if (!entry) return disk::DiskResult(disk::kStoreFailed);
      entries += *entry;
      ++count;
    }
    // The list carries the number of entries on this page, while totalNums counts all shares: with
    // five shares and a page that holds two, they are 2 and 5.
    return ServiceReply(0, Wrap("getShareListRsp", disk::List("detailShareRspInfoList", count, entries) +
                                                       Element("totalNums", static_cast<long long>(shares.size()))));
  }

  // Test hook: the object ids of the shares an account sent (sent=1) or is a member of,
  // one a line, read without signing in.
  Reply ListHook(const Request& request) {
    std::vector<ShareRow> shares;
    if (Load(request.Param("account"), request.Param("sent") == "1", &shares)) return StatusReply(500);
    std::string ids;
    for (const ShareRow& share : shares) ids += share.objId + "\n";
    return BytesReply(200, std::move(ids));
  }

  Reply Details(const SignedCall& call) {
    std::string infos;
    for (pugi::xml_node object : call.fields.child("shareRscIDList").children("shareRscID")) {
      // Passing false lets both the sharer and a member see the details. A single id with no such
      // share refuses the whole request, and the infos gathered so far are dropped.
      std::optional<ShareRow> share = Find(call.account, ChildText(object, "objID"), false);
      if (!share) return ServiceReply(shared::kShareMissing);
      std::optional<disk::DiskTree> tree;
      if (disk_.State().Load(share->sharer, &tree)) return disk::DiskResult(disk::kStoreFailed);
      infos += Wrap("shrInfo", ShareXml(*share, *tree));
    }
    return ServiceReply(0, Wrap("getShareInfoRes", Wrap("shareInfoList", infos)));
  }

  // Removes only the caller's own row. The share_object row stays even when the last member
  // leaves, so the sharer still finds it in the sent list.
  Reply Leave(const SignedCall& call) {
    return ForMemberships(call, [&](const ShareRow& share) {
      return store_.Exec("DELETE FROM share_member WHERE share = ? AND sharee = ?", {share.id, call.account});
    });
  }

  // Records a member's reply. Folders of public accounts are handled first; after that the new
  // status goes either to the shares named in the request or, with replyAllFlag "1", to every
  // share the account has received.
  Reply Answer(const SignedCall& call) {
    bool publicAccounts = false;
    if (int rc = pubacc::MarkFoldersRead(store_, disk_.State(), call.account, ShareStrings(call.fields, "catalogIDList"),
                                         &publicAccounts)) {
      return disk::DiskResult(rc);
    }
    // With publicAccounts set and no content ids, the answer ends here. Going on would send the
    // catalog ids to ForMemberships, which refuses any id that has no share.
    if (publicAccounts && ShareStrings(call.fields, "contentIDList").empty()) return ServiceReply(0);
    const std::string status = ChildText(call.fields, "status");
    const std::string readStatus = ChildText(call.fields, "readStatus");
    // Shared by both paths below. It captures this call's locals by reference, so it must not be
    // kept beyond the call.
    auto update = [&](const ShareRow& share) {
      return store_.Exec("UPDATE share_member SET status = ?, read_status = ? WHERE share = ? AND sharee = ?",
                         {status, readStatus, share.id, call.account});
    };
    // With the flag set, the id lists are not used to pick shares. An account that has received
    // none then gets success from an empty transaction, whereas ForMemberships answers an empty
    // list with kBadRequest.
    if (ChildText(call.fields, "replyAllFlag") != "1") return ForMemberships(call, update);
    std::vector<ShareRow> received;
    if (Load(call.account, false, &received)) return disk::DiskResult(disk::kStoreFailed);
    const int rc = store_.Transaction([&] {
      for (const ShareRow& share : received) {
        if (int r = update(share)) return r;
      }
      return 0;
    });
    return rc ? disk::DiskResult(disk::kStoreFailed) : ServiceReply(0);
  }

  // The folders in a folder that a share opens to the account, in the sharer's disk.
  Reply Folders(const SignedCall& call) {
    const std::string folder = ChildText(call.fields, "ctlgID");
    // The result may also be the public accounts' publisher, in which case the disk loaded next is
    // the publisher's and no share row is involved.
    std::optional<std::string> sharer = shared::SharerOpening(disk_.State(), call.account, folder);
    if (!sharer) return ServiceReply(shared::kShareMissing);
    std::optional<disk::DiskTree> tree;
    if (disk_.State().Load(*sharer, &tree)) return disk::DiskResult(disk::kStoreFailed);
    pugi::xml_node page = call.fields.child("pageToken");
    const shared::Page bounds = shared::PageOf(ChildText(page, "startRange"), ChildText(page, "endRange"));
    std::string folders;
    std::size_t count = 0;
    std::size_t position = 0;
    for (const disk::Folder* child : tree->ChildFolders(folder)) {
      // The hidden test comes first so that a hidden folder takes no position. For children A, B
      // (hidden) and C, A is position 1 and C is position 2; swapping the two tests would leave
      // gaps in the pages.
      if (child->hidden || !bounds.Holds(++position)) continue;
      folders += disk::CatalogInfoXml(*tree, *child);
      ++count;
    }
    return ServiceReply(0, Wrap("getCatalogInfosRes", disk::List("catalogInfoList", count, folders)));
  }

 private:
  // Inviting oneself counts as unknown. This keeps a sharer out of its own member list, which
  // ForMemberships takes for granted when it turns sharers away.
  bool Known(const std::string& sharee, const std::string& sharer) {
    return !sharee.empty() && sharee != sharer && disk_.Accounts().Find(sharee).has_value();
  }

  // Adds one sharee to the share of one object, creating the share if needed. The two statements
  // belong together, so call this inside a transaction, as Invite does.
  int AddMember(const std::string& sharer, const std::string& objId, const std::string& type, const ShareMember& m) {
    // For an object already shared, this insert does nothing, and the share keeps its id, type and
    // first creation time.
    if (int rc = store_.Exec("INSERT OR IGNORE INTO share_object (sharer, obj_id, obj_type, share_type, created)"
                             " VALUES (?, ?, ?, ?, ?)",
                             {sharer, objId, std::string(type), std::string(kDefaultShareType), m.time})) {
      return rc;
    }
    // The share's id is looked up by sharer and object because the insert above may have added no
    // row. The first six parameters fill the columns after share, and the last two pick the
    // object. Inviting a member again replaces the whole row: the read status returns to "2", and
    // the new rowid moves the member to the end of the list Members reads.
    return store_.Exec(
        "INSERT OR REPLACE INTO share_member (share, sharee, role, status, read_status, opr_type, share_time)"
        " SELECT id, ?, ?, ?, ?, ?, ? FROM share_object WHERE sharer = ? AND obj_id = ?",
        {m.sharee, m.role, m.status, std::string(kUnreadStatus), m.oprType, m.time, sharer, objId});
  }

  // Appends to share.members, so it must be given a row whose list is still empty.
  int Members(ShareRow& share) {
    std::vector<SqlRow> rows;
    if (int rc = store_.Query("SELECT sharee, role, status, read_status, opr_type, share_time FROM share_member"
                              " WHERE share = ? ORDER BY rowid",
                              {share.id}, &rows)) {
      return rc;
    }
    for (const SqlRow& r : rows) {
      share.members.push_back({ShareText(r[0]), ShareText(r[1]), ShareText(r[2]), ShareText(r[3]), ShareText(r[4]), ShareText(r[5])});
    }
    return 0;
  }

  // The where text becomes part of the SQL, so pass only fixed conditions and bind request values
  // through params, in the order of their question marks. Conditions may refer to the share as s.
  // On failure, shares may already hold some rows; the callers then give up the whole list.
  int Select(const std::string& where, const std::vector<SqlValue>& params, std::vector<ShareRow>* shares) {
    std::vector<SqlRow> rows;
    if (int rc = store_.Query("SELECT id, sharer, obj_id, obj_type, share_type, created FROM share_object s WHERE " +
                                  where + " ORDER BY id",
                              params, &rows)) {
      return rc;
    }
    for (const SqlRow& r : rows) {
      ShareRow share{ShareNumber(r[0]), ShareText(r[1]), ShareText(r[2]), ShareText(r[3]), ShareText(r[4]), ShareText(r[5]), {}};
      if (int rc = Members(share)) return rc;
      shares->push_back(std::move(share));
    }
    return 0;
  }

  // The shares the account sent, or those it is a member of.
  int Load(const std::string& account, bool sent, std::vector<ShareRow>* shares) {
    if (sent) return Select("sharer = ?", {account}, shares);
    return Select("EXISTS (SELECT 1 FROM share_member m WHERE m.share = s.id AND m.sharee = ?)", {account}, shares);
  }

  // The share of the object that the account sent (or, unless sentOnly, is a member of).
  std::optional<ShareRow> Find(const std::string& account, const std::string& objId, bool sentOnly) {
    std::vector<ShareRow> shares;
    const std::string where = sentOnly ? "obj_id = ? AND sharer = ?"
                                       : "obj_id = ? AND (sharer = ? OR EXISTS (SELECT 1 FROM share_member m"
                                         " WHERE m.share = s.id AND m.sharee = ?))";
    std::vector<SqlValue> params{objId, account};
    // The wider condition has three question marks, the account filling both the sharer and the
    // member one.
    if (!sentOnly) params.push_back(account);
    // A store failure and a missing share look the same to the caller. If several shares match,
    // such as one sent and one received with the same object id, the one with the lowest share id
    // wins.
    if (Select(where, params, &shares) || shares.empty()) return std::nullopt;
    return shares.front();
  }

  // Runs change on the account's membership of every share the request names; all or none.
  Reply ForMemberships(const SignedCall& call, const std::function<int(const ShareRow&)>& change) {
    std::vector<std::string> ids = ShareStrings(call.fields, "catalogIDList");
    for (const std::string& id : ShareStrings(call.fields, "contentIDList")) ids.push_back(id);
    std::vector<ShareRow> shares;
    for (const std::string& id : ids) {
      std::optional<ShareRow> share = Find(call.account, id, false);
      // Find also matches shares the caller sent, but a sharer has no membership to change, so
      // those are refused like missing ones. All ids are resolved before the transaction starts,
      // so a bad id leaves every membership as it was.
      if (!share || share->sharer == call.account) return ServiceReply(shared::kShareMissing);
      shares.push_back(*share);
    }
    if (shares.empty()) return ServiceReply(disk::kBadRequest);
    const int rc = store_.Transaction([&] {
      for (const ShareRow& share : shares) {
        if (int r = change(share)) return r;
      }
      return 0;
    });
    return rc ? disk::DiskResult(disk::kStoreFailed) : ServiceReply(0);
  }

  // The invite reply leaves the time out; share details and lists include it.
  static std::string MemberXml(const ShareMember& m, bool withTime) {
    return Wrap("shareeInfo", Element("sharee", m.sharee) + Element("role", m.role) + Element("status", m.status) +
                                  Element("readStus", m.readStatus) + Element("oprType", m.oprType) +
                                  (withTime ? Element("shareTime", m.time) : std::string()));
  }

  // The name is read from the disk as it is now, so a rename shows up at once. An object no longer
  // in the tree gives an empty name.
  static std::string ObjectName(const ShareRow& share, const disk::DiskTree& tree) {
    if (const disk::Folder* folder = tree.FindFolder(share.objId)) return folder->name;
    const disk::File* file = tree.FindFile(share.objId);
    return file ? file->name : std::string();
  }

  static std::string ShareXml(const ShareRow& share, const disk::DiskTree& tree) {
    std::string members;
    for (const ShareMember& m : share.members) members += MemberXml(m, true);
    return Element("sharer", share.sharer) + disk::List("shareeInfoList", share.members.size(), members) +
           Wrap("shareRscID", Element("objID", share.objId) + Element("objType", share.objType) +
                                  Element("name", ObjectName(share, tree))) +
           Element("shareType", share.shareType);
  }

  // One entry of a share list: the share, its object as it stands, and the share's time for
  // the account.
  std::optional<std::string> DetailXml(const SignedCall& call, const ShareRow& share, bool sent) {
    std::optional<disk::DiskTree> tree;
    // Failing to load the sharer's disk is the only case that returns nullopt. An object missing
    // from the tree merely leaves its part empty, and the share is still listed.
    if (disk_.State().Load(share.sharer, &tree)) return std::nullopt;
    std::string object;
    if (const disk::Folder* folder = tree->FindFolder(share.objId)) {
      object = disk::CatalogInfoXml(*tree, *folder);
    } else if (const disk::File* file = tree->FindFile(share.objId)) {
      // The file belongs to the sharer, so the context takes the sharer's user id and only the
      // base from the caller's request.
      disk::WireContext wire{call.wire.base, disk_.UserId(share.sharer)};
      object = disk::ContentInfoXml(wire, *file);
    }
    // A sent share shows when it was created, a received one when this account was last invited.
    // If a share was created at 10:00 and the caller was added at 12:00, the sharer's list has
    // 10:00 and the caller's 12:00.
    std::string time = share.created;
    for (const ShareMember& m : share.members) {
      if (!sent && m.sharee == call.account) time = m.time;
    }
    return Wrap("detailShareRspInfo", Wrap("shareInfo", ShareXml(share, *tree)) + object + Element("shareTime", time));
  }

  disk::DiskService disk_;
  Store& store_;
};

}  // namespace

void InstallShares(FamilyContext& context) {
  Shares::AddSchema(context.store);
  auto shares = std::make_shared<Shares>(context);
  const std::string path = std::string(kServiceBasePath) + "/devapp/oxel_share.IShare";
  // Each row gives the request's root element, the element inside it that holds the fields, the
  // field naming the account, and the handler.
  const struct {
    const char* root;
    const char* inner;
    const char* account;
    Reply (Shares::*serve)(const SignedCall&);
  } operations[] = {
      {"inviteShare", "inviteShareReq", nullptr, &Shares::Invite},
      {"cancelShare", "cancelShareReq", "sharer", &Shares::Cancel},
      {"getShareList", "getShareListReq", "account", &Shares::ListShares},
      {"getShareInfo", "getShareInfoReq", "account", &Shares::Details},
      {"leaveShare", "leaveShareReq", "account", &Shares::Leave},
      {"replyShare", "replyShareReq", "account", &Shares::Answer},
  };
  for (const auto& op : operations) {
    // op is captured by value because the table is local to this function and gone by the time a
    // request arrives.
    context.registry.AddXmlOperation(path, op.root, [shares, op](const Request& r) {
      return shares->Serve(r, op.inner, op.account, op.serve);
    });
  }
  context.registry.AddTestHook("GET", "shares", [shares](const Request& q) { return shares->ListHook(q); });
  context.registry.AddXmlOperation(std::string(kServiceBasePath) + "/devapp/oxel_nd.ICatalog", "getCatalogInfos",
                                   [shares](const Request& r) {
                                     return shares->Serve(r, "getCatalogInfosReq", "account", &Shares::Folders);
                                   });
}

}  // namespace emu

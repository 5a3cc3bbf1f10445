/*
 * Answers the catalogue requests of the disk: listing, syncing, creating, renaming, copying,
 * moving and deleting folders and files. CatalogOperations maps each request name to its handler.
 * A handler reads its parameters from call.fields, works on the account's disk through
 * service.State(), and returns an error reply on a non-zero code before it builds any XML.
 * Handlers that describe folders also load a DiskTree, and those that change the disk first load
 * it after the change.
 */
#include <map>
#include <memory>

#include "core/ReplyForms.h"
#include "families/DiskCodes.h"
#include "families/DiskQuery.h"
#include "families/DiskService.h"
#include "families/DiskSync.h"
#include "families/DiskXml.h"
#include "families/ShareOpening.h"
#include "families/SyncSnapshot.h"

namespace emu::disk {

namespace {

// The page of a folder as "getDiskResult".
std::string DiskResultXml(const DiskTree& tree, const DiskCall& call, const std::string& folderId,
                          const FolderEntries& all, const PageRange& range) {
  // nodeCount is taken from the whole listing, while the two lists carry only this page and their
  // own sizes, so a client can tell that more pages follow.
  const FolderEntries page = all.Page(range);
  std::string folders;
  for (const Folder* f : page.folders) folders += CatalogInfoXml(tree, *f, {}, ShareMarkOf(call.wire, f->id));
  std::string files;
  for (const File* f : page.files) files += ContentInfoXml(call.wire, *f);
  return Wrap("getDiskResult", Element("parentCatalogID", folderId) +
                                   Element("nodeCount", static_cast<long long>(all.Count())) +
                                   List("catalogList", page.folders.size(), folders) +
                                   List("contentList", page.files.size(), files));
}

// The folder a listing names: its id, else the last id of its path, else the root.
std::string NamedFolder(const std::string& id, const std::string& path) {
  if (!id.empty()) return id;
  if (path.empty()) return kRootId;
  // "00/12/345" gives "345". Without a slash rfind returns npos, and adding 1 wraps to 0, so the
  // whole path is taken as the id.
  return path.substr(path.rfind('/') + 1);
}

// Looks in the caller's own disk first and asks for a sharer only when the folder is not there.
// From then on owner names the account whose tree, members and marks are read.
Reply GetDisk(DiskService& service, const DiskCall& call) {
  const FolderListing listing{NamedFolder(ChildText(call.fields, "catalogID"), ChildText(call.fields, "path")),
                              ChildText(call.fields, "filterType"),  ChildText(call.fields, "catalogSortType"),
                              ChildText(call.fields, "contentType"), ChildText(call.fields, "contentSortType"),
                              ChildText(call.fields, "sortDirection")};
  // A folder of another account's that a share opens to the caller is listed from the
  // sharer's disk.
  std::string owner = call.account;
  std::optional<DiskTree> tree;
  if (int rc = service.State().Load(owner, &tree)) return DiskResult(rc);
  if (!tree->FindFolder(listing.folderId)) {
    std::optional<std::string> sharer = shared::SharerOpening(service.State(), call.account, listing.folderId);
    if (!sharer) return ServiceReply(kFolderMissing);
    owner = *sharer;
    // Replaces the caller's tree with the sharer's. Tree and members must come from the same
    // account, which is why the members are loaded only after this.
    if (int rc = service.State().Load(owner, &tree)) return DiskResult(rc);
  }
  std::vector<Member> members;
  if (service.State().Rows().LoadMembers(owner, listing.folderId, &members)) return DiskResult(kStoreFailed);
  const PageRange range = PageRange::Parse(ChildText(call.fields, "startNumber"), ChildText(call.fields, "endNumber"));
  // Items are described as the owner's, so the user id and share marks are looked up for owner,
  // while the base stays that of the caller's request. For the caller's own folder, owner is
  // simply call.account.
  const DiskCall asOwner{call.request, call.fields, owner,
                         {call.wire.base, service.UserId(owner), service.ShareMarks(owner)}};
  return ServiceReply(0, DiskResultXml(*tree, asOwner, listing.folderId, ListFolder(*tree, members, listing), range));
}

// Limits the folders in one reply, not the entries inside them.
constexpr std::size_t kMaxRecursiveResults = 1000;

// Writes one getDiskResult for each listed folder of the subtree, in the order Subtree gives them,
// with no nesting between them. Unlike GetDisk, it does not look for a sharer when the folder is
// missing.
Reply GetRecursiveDisk(DiskService& service, const DiskCall& call) {
  // The two empty strings fill the places where GetDisk passes filterType and contentType, which
  // are not read from this request.
  FolderListing listing{ChildText(call.fields, "catalogID"), "", ChildText(call.fields, "catalogSortType"), "",
                        ChildText(call.fields, "contentSortType"), ChildText(call.fields, "sortDirection")};
  // A missing or non-numeric depth becomes 0, which the loop treats as no limit.
  const long long depth = std::atoll(ChildText(call.fields, "depth").c_str());
  std::optional<DiskTree> tree;
  if (int rc = service.State().Load(call.account, &tree)) return DiskResult(rc);
  if (listing.folderId.empty()) listing.folderId = kRootId;
  if (!tree->FindFolder(listing.folderId)) return ServiceReply(kFolderMissing);
  const int base = tree->Level(listing.folderId);
  std::string results;
  std::size_t count = 0;
  bool complete = true;
  for (const std::string& id : tree->Subtree(listing.folderId)) {
    // Depth counts the starting folder as the first level: with base 3 and depth 2, levels 3 and 4
    // are listed and level 5 is skipped. A hidden folder is skipped by itself; folders below it
    // are judged by their own flag.
    if ((depth > 0 && tree->Level(id) - base >= depth) || tree->FindFolder(id)->hidden) continue;
    // Checked after the filter and before adding, so exactly 1000 listed folders still count as
    // complete, and only a 1001st sets completion to "0".
    if (count == kMaxRecursiveResults) {
      complete = false;
      break;
    }
    // The listing is reused for each folder so that the sort settings carry over. Subtree was
    // called once before the loop, so this change does not affect the walk.
    listing.folderId = id;
    results += DiskResultXml(*tree, call, id, ListFolder(*tree, {}, listing), {});
    ++count;
  }
  return ServiceReply(0, Wrap("getRecursiveDiskRes", Element("completion", complete ? "1" : "0") +
                                                         List("getDiskResults", count, results)));
}

// Recurses depth first, so a folder's children are complete before its own element is wrapped
// around them. A folder without subfolders ends the recursion with a list of size 0.
std::string NodeXml(const DiskTree& tree, const Folder& folder) {
  std::string children;
  const std::vector<const Folder*> subfolders = tree.ChildFolders(folder.id);
  for (const Folder* child : subfolders) children += NodeXml(tree, *child);
  return Wrap("catalogNode", Element("catalogID", folder.id) + Element("catalogName", folder.name) +
                                 List("childNodeList", subfolders.size(), children));
}

Reply GetWholeCatalog(DiskService& service, const DiskCall& call) {
  std::optional<DiskTree> tree;
  if (int rc = service.State().Load(call.account, &tree)) return DiskResult(rc);
  // The root is used without a null check, so a loaded tree must contain kRootId.
  return ServiceReply(0, NodeXml(*tree, *tree->FindFolder(kRootId)));
}

// Each entry is written with its own sync mark, where DiskResultXml passes an empty mark for
// folders and none for files.
std::string SyncEntriesXml(const DiskTree& tree, const DiskCall& call, const SyncPage& page) {
  std::string folders;
  for (const SyncEntry& e : page.folders) {
    folders += CatalogInfoXml(tree, *e.folder, e.mark, ShareMarkOf(call.wire, e.folder->id));
  }
  std::string files;
  for (const SyncEntry& e : page.files) files += ContentInfoXml(call.wire, *e.file, e.mark);
  return List("catalogInfoList", page.folders.size(), folders) + List("contentInfoList", page.files.size(), files);
}

Reply SyncDirFileInfo(DiskService& service, const DiskCall& call) {
  SyncRequest request{ChildItems(call.fields, "catalogIDList", "catalogID"), ChildText(call.fields, "syncToken"),
                      ChildText(call.fields, "snapshotToken"), ChildText(call.fields, "depth"),
                      std::atoi(ChildText(call.fields, "pageSize").c_str())};
  // A negative result stands for a token that cannot be used, and is refused before anything is
  // loaded.
  const std::int64_t from = ParseSyncToken(request.syncToken);
  if (from < 0) return ServiceReply(kBadRequest);
  // Held until the reply is built, because SyncEntriesXml still reads the snapshot's tree after
  // the page is made.
  std::shared_ptr<const SyncSnapshot> snapshot;
  if (int rc = service.State().LoadSyncSnapshot(call.account, &snapshot)) return DiskResult(rc);
  SyncPage page;
  // Tree, changes and sequence number all come from the one snapshot, so a page describes a single
  // state of the disk even if the account changes meanwhile.
  if (int rc = BuildSyncPage(snapshot->tree, snapshot->After(from), snapshot->seq, request, &page)) {
    return ServiceReply(rc);
  }
  // A copy of the call with the account's share marks filled in, since ShareMarkOf reads them from
  // the wire part.
  const DiskCall marked{call.request, call.fields, call.account,
                        {call.wire.base, call.wire.userId, service.ShareMarks(call.account)}};
  return ServiceReply(0, Wrap("syncDirFileInfoRsp", SyncEntriesXml(snapshot->tree, marked, page) +
                                                        Element("syncToken", page.syncToken) +
                                                        Element("snapshotToken", page.snapshotToken) +
                                                        Element("completed", page.completed ? "1" : "0")));
}

// The created folder as "catalogInfo".
Reply Created(DiskService& service, const DiskCall& call, int rc, const Folder& folder) {
  // Takes the code of the creation so that both create handlers share one failure path; folder is
  // not used when rc is non-zero.
  if (rc) return DiskResult(rc);
  std::optional<DiskTree> tree;
  if (int loaded = service.State().LoadPlace(call.account, {}, &tree)) return DiskResult(loaded);
  return ServiceReply(0, CatalogInfoXml(*tree, folder));
}

Reply CreateCatalog(DiskService& service, const DiskCall& call) {
  Folder folder;
  // The lower-case c in parentcatalogID and newcatalogName belongs to this request;
  // CreateCatalogExt reads parentCatalogID and newCatalogName. XML names are case-sensitive, so
  // the two spellings must not be merged.
  const int rc = service.State().CreateFolder(call.account, ChildText(call.fields, "parentcatalogID"),
                                              ChildText(call.fields, "newcatalogName"),
                                              ChildText(call.fields, "catalogType"), NameClash::Refuse, &folder);
  return Created(service, call, rc, folder);
}

// Only "1" and "2" are special; a missing or different value means Rename.
NameClash ClashOf(const std::string& manualRename) {
  if (manualRename == "1") return NameClash::Fail;
  return manualRename == "2" ? NameClash::UseExisting : NameClash::Rename;
}

Reply CreateCatalogExt(DiskService& service, const DiskCall& call) {
  Folder folder;
  const int rc = service.State().CreateFolder(call.account, ChildText(call.fields, "parentCatalogID"),
                                              ChildText(call.fields, "newCatalogName"),
                                              ChildText(call.fields, "catalogType"),
                                              ClashOf(ChildText(call.fields, "manualRename")), &folder);
  return Created(service, call, rc, folder);
}

// A created folder and the folders created below it, by name.
struct CreatedNode {
  Folder folder;
  // Holds one node per name, so "a/b" and "a/c" share the node "a". Adding to a map leaves
  // references to its nodes valid, which CreatePath relies on while it recurses.
  std::map<std::string, CreatedNode> children;
  // The names as first requested, since the map sorts them. Each name here must also be a key of
  // children, because CreatedXml looks it up with at().
  std::vector<std::string> order;
};

std::string CreatedXml(const CreatedNode& node) {
  std::string children;
  for (const std::string& name : node.order) children += CreatedXml(node.children.at(name));
  return Wrap("catalogNode", Element("catalogID", node.folder.id) + Element("catalogName", node.folder.name) +
                                 Element("dirEtag", node.folder.etag) +
                                 List("childNodeList", node.order.size(), children));
}

// Creates (or finds) each "/"-separated part of path below the node's folder.
int CreatePath(DiskState& state, const std::string& owner, CreatedNode& node, const std::string& path) {
  const std::size_t slash = path.find('/');
  // For "a/b/c" the name is "a" and the recursion gets "b/c". Without a slash, npos makes substr
  // take the whole text and the recursion ends here.
  const std::string name = path.substr(0, slash);
  // Must run before the [] below, which inserts the name; afterwards the count would be 1 and the
  // name would never enter order.
  if (!node.children.count(name)) node.order.push_back(name);
  CreatedNode& child = node.children[name];
  // UseExisting lets "a/c" after "a/b" find the "a" made earlier. The call fills in child.folder,
  // whose id is then the parent for the next part.
  if (int rc = state.CreateFolder(owner, node.folder.id, name, "0", NameClash::UseExisting, &child.folder)) return rc;
  return slash == std::string::npos ? 0 : CreatePath(state, owner, child, path.substr(slash + 1));
}

Reply CreatMultiCatalog(DiskService& service, const DiskCall& call) {
  // Declared outside the lambda because the reply is built from it once the atomic step has ended.
  std::vector<CreatedNode> groups;
  const int rc = service.State().Atomically([&] {
    for (pugi::xml_node group : call.fields.child("newCtlgLst").children("newCtlg")) {
      // This reference is used only within the current round, as the next emplace_back may move
      // the vector's elements.
      CreatedNode& parent = groups.emplace_back();
      // Only the id is set: the parent is named by the request and not created here.
      parent.folder.id = NamedFolder(ChildText(group, "prtCtlgID"), ChildText(group, "path"));
      for (const std::string& path : ChildItems(group, "childCtlgNmLst", "item")) {
        // The first failing path ends the whole request, so the groups after it are not tried.
        if (int failed = CreatePath(service.State(), call.account, parent, path)) return failed;
      }
    }
    return 0;
  });
  if (rc) return DiskResult(rc);
  std::string nodes;
  std::size_t count = 0;
  // Writes the folders below each group's parent but not the parent itself, and joins the groups
  // into one list. Two groups with 2 and 1 distinct first names give a count of 3.
  for (const CreatedNode& group : groups) {
    for (const std::string& name : group.order) nodes += CreatedXml(group.children.at(name));
    count += group.order.size();
  }
  return ServiceReply(0, Wrap("creatMultiCatalogRes", List("ctlgNodeList", count, nodes)));
}

Reply UpdateCatalogInfo(DiskService& service, const DiskCall& call) {
  Folder folder;
  if (int rc = service.State().RenameFolder(call.account, ChildText(call.fields, "catalogID"),
                                            ChildText(call.fields, "catalogName"), ChildText(call.fields, "catalogType"),
                                            &folder)) {
    return DiskResult(rc);
  }
  // The etag and name come from the folder that RenameFolder filled in, not from the request.
  return ServiceReply(0, Wrap("updateCatalogInfoRes",
                              Element("dirEtag", folder.etag) + Element("catalogName", folder.name)));
}

Reply DelCatalogContent(DiskService& service, const DiskCall& call) {
  return DiskResult(service.State().Delete(call.account, ChildItems(call.fields, "catalogIDs", "ID"),
                                            ChildItems(call.fields, "contentIDs", "ID")));
}

Reply QryCtnCtlgCount(DiskService& service, const DiskCall& call) {
  std::optional<DiskTree> tree;
  if (int rc = service.State().Load(call.account, &tree)) return DiskResult(rc);
  long long files = 0;
  long long folders = 0;
  // The tree also holds items marked deleted, so they are left out here. Fixed folders are not
  // counted either, but hidden ones are.
  for (const File& f : tree->Files()) files += f.deleted ? 0 : 1;
  for (const Folder& f : tree->Folders()) folders += f.deleted || f.fixed ? 0 : 1;
  return ServiceReply(0, Wrap("userCtnCtlg", Element("ctnCount", files) + Element("ctlgCount", folders)));
}

Reply CopyContentCatalog(DiskService& service, const DiskCall& call) {
  std::vector<std::string> ids;
  if (int rc = service.State().Copy(call.account, ChildItems(call.fields, "contentInfoList", "ID"),
                                    ChildItems(call.fields, "catalogInfoList", "ID"),
                                    ChildText(call.fields, "newCatalogID"), &ids)) {
    return DiskResult(rc);
  }
  std::string items;
  // Answers with the ids that Copy handed back, not with the ones the request sent.
  for (const std::string& id : ids) items += Element("item", id);
  return ServiceReply(0, List("array", ids.size(), items));
}

Reply MoveContentCatalog(DiskService& service, const DiskCall& call) {
  Moved moved;
  const std::string target = ChildText(call.fields, "newCatalogID");
  if (int rc = service.State().Move(call.account, ChildItems(call.fields, "contentInfoList", "ID"),
                                    ChildItems(call.fields, "catalogInfoList", "ID"), target, &moved)) {
    return DiskResult(rc);
  }
  std::optional<DiskTree> tree;
  // Loaded after the move, so the path below is read from the disk as the move left it.
  if (int rc = service.State().Load(call.account, &tree)) return DiskResult(rc);
  std::string files;
  for (const File& f : moved.files) {
    // The path is that of the target folder, so it is the same for each moved file and does not
    // end in the file's own id.
    files += Wrap("liteContentInfo", Element("contentID", f.id) + Element("fileEtag", f.etag) +
                                         Element("path", tree->Path(target)));
  }
  std::string folders;
  for (const Folder& f : moved.folders) {
    folders += Wrap("liteCatalogInfo", Element("catalogID", f.id) + Element("dirEtag", f.etag));
  }
  return ServiceReply(0, Wrap("moveContentCatalogRes", List("liteContentInfoList", moved.files.size(), files) +
                                                           List("liteCatalogInfoList", moved.folders.size(), folders)));
}

// Removing members from the recycle bin is how the client deletes: the items go away. Items
// that are not the caller's may go when they lie below a folder shared with it.
Reply MgtVirDirInfo(DiskService& service, const DiskCall& call) {
  const std::string folder = ChildText(call.fields, "virCatalogID");
  const std::vector<std::string> folders = ChildItems(call.fields, "catalogIDList", "catalogID");
  const std::vector<std::string> files = ChildItems(call.fields, "contentIDList", "contentID");
  const int opr = std::atoi(ChildText(call.fields, "opr").c_str());
  // Only operation 2 on the recycle bin deletes; other folders and operations just change
  // membership. A missing opr reads as 0 and so takes this branch.
  if (folder != kRecycleBin || opr != 2) {
    return DiskResult(service.State().SetMembers(call.account, folder, folders, files, opr));
  }
  // Tried as the caller's own items first. Success and failures other than a missing item are
  // final; only a missing file or folder leads on to the share check.
  const int rc = service.State().Delete(call.account, folders, files);
  if (rc != kFileMissing && rc != kFolderMissing) return DiskResult(rc);
  std::vector<std::string> folderIds;
  std::vector<std::string> fileIds;
  const std::optional<std::string> sharer =
      shared::MemberDeletes(service.State(), call.account, folders, files, &folderIds, &fileIds);
  // The second try runs on the sharer's account with the ids MemberDeletes filled in. Without a
  // sharer the missing code from the first try is the answer.
  return DiskResult(sharer ? service.State().Delete(*sharer, folderIds, fileIds) : rc);
}

}  // namespace

// The handlers sit in an unnamed namespace, so code elsewhere reaches them only through their rows
// here, and a new handler needs a row of its own. Names differ between rows even in spelling and
// case, such as "creatCatalog" and "createCatalogExt" or "MSISDN" and "msisdn", so they should not
// be made uniform.
std::vector<DiskOperation> CatalogOperations() {
  return {
      {"ICatalog", "getDisk", nullptr, "MSISDN", &GetDisk},
      {"ICatalog", "getRecursiveDisk", "getRecursiveDiskReq", "account", &GetRecursiveDisk},
      {"ICatalog", "getWholeCatalog", nullptr, "ownerMSISDN", &GetWholeCatalog},
      {"ICatalog", "syncDirFileInfo", "syncDirFileInfoReq", "account", &SyncDirFileInfo},
      {"ICatalog", "creatCatalog", nullptr, "ownerMSISDN", &CreateCatalog},
      {"ICatalog", "createCatalogExt", "createCatalogExtReq", "ownerMSISDN", &CreateCatalogExt},
      {"ICatalog", "creatMultiCatalog", "creatMultiCatalogReq", "account", &CreatMultiCatalog},
      {"ICatalog", "updateCatalogInfo", nullptr, "MSISDN", &UpdateCatalogInfo},
      {"ICatalog", "qryCtnCtlgCount", nullptr, "msisdn", &QryCtnCtlgCount},
      {"ICatalog", "copyContentCatalog", nullptr, "msisdn", &CopyContentCatalog},
      {"ICatalog", "moveContentCatalog", nullptr, "msisdn", &MoveContentCatalog},
      {"ICatalog", "mgtVirDirInfo", "mgtVirDirInfoReq", "account", &MgtVirDirInfo},
      {"IContent", "delCatalogContent", nullptr, "ownerMSISDN", &DelCatalogContent},
  };
}

}  // namespace emu::disk

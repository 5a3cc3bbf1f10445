/*
 * Answers the disk's content calls: details, searches, thumbnail and transfer URLs, and changes to
 * files and their versions. A handler takes its arguments from the XML in call.fields, asks
 * service.State() for the account's tree or for a change, and builds the reply's XML or passes on
 * the failure code. Files found in a tree are handled as pointers, so the loaded tree has to stay
 * in scope until the reply is built. The handlers are reachable only through the table that
 * ContentOperations returns.
 */
#include <map>

#include "core/ReplyForms.h"
#include "families/DiskCodes.h"
#include "families/DiskQuery.h"
#include "families/DiskService.h"
#include "families/DiskXml.h"
#include "families/ShareOpening.h"

namespace emu::disk {

namespace {

// The texts of every `item` child of every child element `list` (a request may hold
// several lists of that name).
std::vector<std::string> AllItems(pugi::xml_node node, const char* list, const char* item) {
  std::vector<std::string> items;
  for (pugi::xml_node element : node.children(list)) {
    // An item without text is kept as an empty string, so the result has as many entries as there
    // are item elements.
    for (pugi::xml_node child : element.children(item)) items.emplace_back(child.text().get());
  }
  return items;
}

// The call's account's live file, or a failure code.
int FindOwnFile(DiskService& service, const DiskCall& call, const std::string& id, std::optional<DiskTree>* tree,
                const File** file) {
  if (int rc = service.State().Load(call.account, tree)) return rc;
  *file = (*tree)->FindFile(id);
  // The file belongs to the loaded tree, which is why the tree is handed to the caller as well:
  // keep it as long as the file is used. A missing file has its own code so that GetContentInfo
  // can tell it from a failed load and go on to the shares.
  return *file ? 0 : kFileMissing;
}

// A live file of another account that a share of the call's account opens (the file
// shared, or a folder above it), or nothing.
std::optional<File> SharedFile(DiskService& service, const DiskCall& call, const std::string& id) {
  std::optional<File> file;
  // The row is loaded by id alone, whoever owns it, so the deleted flag and the share have to be
  // checked here. A failed load also counts as nothing.
  if (service.State().Rows().LoadFile(id, &file) || !file || file->deleted ||
      !shared::SharerOfFile(service.State(), call.account, *file)) {
    return std::nullopt;
  }
  return file;
}

// The call's account's own file, or one a share opens to it (a member plays a shared video).
Reply GetContentInfo(DiskService& service, const DiskCall& call) {
  const std::string id = ChildText(call.fields, "ContentID");
  std::optional<DiskTree> tree;
  const File* own = nullptr;
  std::optional<File> shared;
  if (int rc = FindOwnFile(service, call, id, &tree, &own)) {
    // Only a missing file leads to the shares; a failed load is reported as it is. If no share
    // opens the file, rc still holds kFileMissing and becomes the answer.
    if (rc != kFileMissing || !(shared = SharedFile(service, call, id))) return DiskResult(rc);
  }
  // Own is still null when the file came through a share, so exactly one of the two sources is set
  // here.
  const File& file = own != nullptr ? *own : *shared;
  // This lookup also writes: the browse is recorded for own and shared files alike, and the call
  // fails if that cannot be stored.
  if (service.State().Rows().AddBrowse(file.id)) return DiskResult(kStoreFailed);
  return ServiceReply(0, ContentInfoXml(call.wire, file));
}

Reply GetFileVerInfo(DiskService& service, const DiskCall& call) {
  std::optional<DiskTree> tree;
  const File* file = nullptr;
  std::vector<Version> versions;
  if (int rc = FindOwnFile(service, call, ChildText(call.fields, "contentID"), &tree, &file)) return DiskResult(rc);
  if (service.State().Rows().LoadVersions(file->id, &versions)) return DiskResult(kStoreFailed);
  std::string items;
  for (const Version& v : versions) {
    // Each version is shown as a copy of the present file with version, size, digest and update
    // time taken from the version's row. Other fields stay those of the present file, so an old
    // version of a renamed file appears under the new name.
    File version = *file;
    version.version = v.version;
    version.size = v.size;
    version.digest = v.digest;
    version.updated = v.updated;
    items += ContentInfoXml(call.wire, version);
  }
  return ServiceReply(0, Wrap("getFileVerInfoRes", List("fileVerInfoList", versions.size(), items)));
}

// A page of found files as "getDiskResult" with the count of all of them.
Reply FoundFiles(DiskService& service, const DiskCall& call, const std::string& suffixes) {
  std::optional<DiskTree> tree;
  if (int rc = service.State().Load(call.account, &tree)) return DiskResult(rc);
  const std::vector<const File*> found =
      FindFiles(*tree, ChildText(call.fields, "contentType"), ChildText(call.fields, "tag"), suffixes,
                ChildText(call.fields, "contentSortType"), ChildText(call.fields, "sortDirection"));
  // The page is cut after filtering and sorting, and nodeCount below counts the uncut result: with
  // 45 matches and a page of 20, nodeCount is 45 and contentList has 20 entries.
  const std::vector<const File*> page =
      PageRange::Parse(ChildText(call.fields, "startNumber"), ChildText(call.fields, "endNumber")).Of(found);
  std::string items;
  for (const File* f : page) items += ContentInfoXml(call.wire, *f);
  return ServiceReply(0, Wrap("getDiskResult", Element("nodeCount", static_cast<long long>(found.size())) +
                                                   List("contentList", page.size(), items)));
}

Reply GetContentInfosByType(DiskService& service, const DiskCall& call) { return FoundFiles(service, call, {}); }

Reply GetAllContentInfosBySuffix(DiskService& service, const DiskCall& call) {
  // FoundFiles still applies the call's contentType, tag, sort and page fields; the suffixes only
  // add to them.
  return FoundFiles(service, call, ChildText(call.fields, "contentSuffix"));
}

// "suffix:count" of the live files below the folder (the whole disk when empty), by suffix,
// joined by ";"; files without a suffix are not counted.
Reply GetCntNumGroupBySuffix(DiskService& service, const DiskCall& call) {
  std::optional<DiskTree> tree;
  if (int rc = service.State().Load(call.account, &tree)) return DiskResult(rc);
  // Only an empty contentID stands for the root; an id that is not in the tree is refused below.
  const std::string folder = ChildText(call.fields, "contentID").empty() ? kRootId : ChildText(call.fields, "contentID");
  if (!tree->FindFolder(folder)) return ServiceReply(kFolderMissing);
  std::map<std::string, long long> counts;
  // ChildFiles gives the files of one folder, so the walk over the subtree's folders is what
  // reaches the nested ones.
  for (const std::string& id : tree->Subtree(folder)) {
    for (const File* f : tree->ChildFiles(id)) {
      if (!SuffixOf(f->name).empty()) ++counts[SuffixOf(f->name)];
    }
  }
  std::string text;
  // The map yields the suffixes in byte order, so the text is the same for the same files: counts
  // of 3 for jpg and 1 for mp4 give "jpg:3;mp4:1". Without any counted file the text is empty.
  for (const auto& [suffix, count] : counts) text += (text.empty() ? "" : ";") + suffix + ":" + std::to_string(count);
  return ServiceReply(0, Element("string", text));
}

std::string UrlItems(const DiskCall& call, const std::string& id, const std::vector<std::string>& sizes) {
  std::string items;
  for (const std::string& size : sizes) items += Element("item", ThumbnailUrl(call.wire, id, size));
  return List("url", sizes.size(), items);
}

// Entries for the call's live files among the ids; the others are left out.
Reply GetMutiCtnThbnlURLs(DiskService& service, const DiskCall& call) {
  std::optional<DiskTree> tree;
  if (int rc = service.State().Load(call.account, &tree)) return DiskResult(rc);
  // Sizes and ids both come in elements named "array" and differ only in their item names, so
  // every such list is searched for each. Two live ids with two sizes give two entries of two
  // URLs.
  const std::vector<std::string> sizes = AllItems(call.fields, "array", "picSize");
  std::string entries;
  // Counts the entries written, not the ids asked for, since the list's count has to match its
  // content. An id sent twice is entered twice.
  std::size_t count = 0;
  for (const std::string& id : AllItems(call.fields, "array", "contentid")) {
    if (!tree->FindFile(id)) continue;
    entries += Wrap("thbnlURL", Element("contentID", id) + UrlItems(call, id, sizes));
    ++count;
  }
  return ServiceReply(0, List("array", count, entries));
}

Reply GetThbnlURL(DiskService& service, const DiskCall& call) {
  std::optional<DiskTree> tree;
  const File* file = nullptr;
  // Here a missing file refuses the call, where GetMutiCtnThbnlURLs would just leave it out.
  if (int rc = FindOwnFile(service, call, ChildText(call.fields, "contentID"), &tree, &file)) return DiskResult(rc);
  const std::vector<std::string> sizes = ChildItems(call.fields, "array", "picSize");
  std::string items;
  for (const std::string& size : sizes) items += Element("item", ThumbnailUrl(call.wire, file->id, size));
  return ServiceReply(0, List("array", sizes.size(), items));
}

std::string OutAccessXml(const DiskCall& call, const File& f) {
  // Files that are not of type "1" still get both thumbnail elements, but empty, so the entry has
  // the same shape for each file.
  const bool picture = ContentTypeOf(f.name) == "1";
  return Wrap("contentOutAccInfo",
              Element("contentID", f.id) + Element("contentName", f.name) + Element("contentType", ContentTypeOf(f.name)) +
                  Element("thumbnailURL", picture ? ThumbnailUrl(call.wire, f.id, "small") : "") +
                  Element("bigthumbnailURL", picture ? ThumbnailUrl(call.wire, f.id, "big") : "") +
                  Element("presentURL", "") + Element("updateTime", f.updated) + Element("ownerUserID", call.wire.userId) +
                  Element("openType", f.openType) + Element("auditResult", f.auditResult) +
                  Element("contentSize", f.size) + Element("originURL", OriginUrl(call.wire, f.id)));
}

// Ids without a live file are dropped without an error, so the reply can be shorter than the
// request and entries must be matched by contentID, not by position. OutAccessXml names the caller
// as owner, which holds because the files come from the caller's own tree.
Reply GetCtnOutAccessInfo(DiskService& service, const DiskCall& call) {
  std::optional<DiskTree> tree;
  if (int rc = service.State().Load(call.account, &tree)) return DiskResult(rc);
  std::string entries;
  std::size_t count = 0;
  for (const std::string& id : ChildItems(call.fields, "contentIDs", "ID")) {
    if (const File* f = tree->FindFile(id)) {
      entries += OutAccessXml(call, *f);
      ++count;
    }
  }
  return ServiceReply(0, List("array", count, entries));
}

Reply GetSaveUrl(DiskService& service, const DiskCall& call) {
  std::optional<DiskTree> tree;
  if (int rc = service.State().Load(call.account, &tree)) return DiskResult(rc);
  const std::string folder = ChildText(call.fields, "catalogID");
  // The folder is the only thing checked, and an empty catalogID is not turned into the root here.
  // The content id and name go back as sent, without a lookup, and nothing is stored.
  if (!tree->FindFolder(folder)) return ServiceReply(kFolderMissing);
  const std::string id = ChildText(call.fields, "contentID");
  return ServiceReply(0, Wrap("saveUrlInfo", Element("saveUrl", SaveUrl(call.wire, folder, id)) +
                                                 Element("contentID", id) +
                                                 Element("contentName", ChildText(call.fields, "contentName"))));
}

Reply UpdateContentInfo(DiskService& service, const DiskCall& call) {
  std::vector<File> updated;
  // This call spells the field "Desc" and the multiple update below spells it "desc". XML names
  // are case-sensitive, so the two must not be unified.
  const FileUpdate update{ChildText(call.fields, "contentID"), ChildText(call.fields, "contentName"),
                          ChildText(call.fields, "Desc"), ChildItems(call.fields, "tagList", "tag")};
  if (int rc = service.State().UpdateFiles(call.account, {update}, false, &updated)) return DiskResult(rc);
  // Taking front() relies on UpdateFiles returning the one updated file whenever it reports
  // success.
  return ServiceReply(0, Wrap("updateContentInfoRes", Element("contentName", updated.front().name) +
                                                          Element("fileEtag", updated.front().etag)));
}

Reply UpdateMultiContentInfo(DiskService& service, const DiskCall& call) {
  std::vector<FileUpdate> updates;
  // A missing updtCntntInfoSet gives a null node with no children, so the update list is then
  // empty. The entries go to UpdateFiles in one call, and a failure code replaces the whole reply.
  for (pugi::xml_node entry : call.fields.child("updtCntntInfoSet").children("updtCntntInfo")) {
    updates.push_back({ChildText(entry, "contentID"), ChildText(entry, "contentName"), ChildText(entry, "desc"),
                       ChildItems(entry, "tagList", "tag")});
  }
  std::vector<File> updated;
  if (int rc = service.State().UpdateFiles(call.account, updates, true, &updated)) return DiskResult(rc);
  std::string items;
  for (const File& f : updated) {
    items += Wrap("liteContentInfo", Element("contentID", f.id) + Element("fileVersion", f.version));
  }
  return ServiceReply(0, Wrap("updateMultiContentInfoRes", List("liteContentInfoList", updated.size(), items)));
}

Reply MgtFileVer(DiskService& service, const DiskCall& call) {
  std::vector<std::pair<std::string, std::int64_t>> versions;
  for (pugi::xml_node entry : call.fields.child("liteFileVerInfoList").children("liteFileVerInfo")) {
    // Text that is not a number becomes 0, both for the version here and for opr below.
    versions.emplace_back(ChildText(entry, "contentID"), std::atoll(ChildText(entry, "fileVersion").c_str()));
  }
  return DiskResult(
      service.State().ManageVersions(call.account, versions, std::atoi(ChildText(call.fields, "opr").c_str())));
}

// AddLink and DownloadToDisk run the same copy and differ in the last flag and in the field names:
// contentIDs, ID and catalogID here, ctnIDs, id and ctlgID there.
Reply AddLink(DiskService& service, const DiskCall& call) {
  return DiskResult(service.State().CopyFilesFrom(call.account, ChildItems(call.fields, "contentIDs", "ID"),
                                                  ChildText(call.fields, "catalogID"), true, true));
}

Reply DownloadToDisk(DiskService& service, const DiskCall& call) {
  return DiskResult(service.State().CopyFilesFrom(call.account, ChildItems(call.fields, "ctnIDs", "id"),
                                                  ChildText(call.fields, "ctlgID"), true, false));
}

Reply ClearVirus(DiskService& service, const DiskCall& call) {
  if (int rc = service.State().ClearVirus(call.account, ChildText(call.fields, "contentID"))) return DiskResult(rc);
  // Success is reported as an "int" element holding 0, not as the bare result code used for
  // failures.
  return ServiceReply(0, Element("int", "0"));
}

}  // namespace

// The names are data matched as text, including spellings such as getMutiCtnThbnlURLs and the
// varying case of MSISDN. Tidying one changes the interface; a new handler needs an entry here to
// be reachable.
std::vector<DiskOperation> ContentOperations() {
  return {
      {"IContent", "getContentInfo", nullptr, "ownerMSISDN", &GetContentInfo},
      {"IContent", "getFileVerInfo", "getFileVerInfoReq", "account", &GetFileVerInfo},
      {"IContent", "getContentInfosByType", nullptr, "userMSISDN", &GetContentInfosByType},
      {"IContent", "getAllContentInfosBySuffix", nullptr, "MSISDN", &GetAllContentInfosBySuffix},
      {"IContent", "getCntNumGroupBySuffix", nullptr, "account", &GetCntNumGroupBySuffix},
      {"IContent", "getMutiCtnThbnlURLs", nullptr, "msisdn", &GetMutiCtnThbnlURLs},
      {"IContent", "getThbnlURL", nullptr, "msisdn", &GetThbnlURL},
      {"IContent", "getCtnOutAccessInfo", nullptr, "MSISDN", &GetCtnOutAccessInfo},
      {"IContent", "getSaveUrl", nullptr, "MSISDN", &GetSaveUrl},
      {"IContent", "updateContentInfo", nullptr, "MSISDN", &UpdateContentInfo},
      {"IContent", "updateMultiContentInfo", nullptr, "account", &UpdateMultiContentInfo},
      {"IContent", "mgtFileVer", "mgtFileVerReq", "account", &MgtFileVer},
      {"IContent", "addLink", nullptr, "MSISDN", &AddLink},
      {"IContent", "downloadToDisk", nullptr, "MSISDN", &DownloadToDisk},
      {"IContent", "clearVirus", nullptr, "userMSISDN", &ClearVirus},
  };
}

}  // namespace emu::disk

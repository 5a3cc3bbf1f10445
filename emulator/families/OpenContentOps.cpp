/*
 * Answers requests that open or close files and folders to other accounts, list what is open, rank
 * open files and handle votes. Each handler reads its fields from the call's XML, works through
 * the service's state and builds the reply as XML text. An openType that is neither empty nor "0"
 * marks an item as open; the listing and the vote replies apply that same test. The three vote and
 * statistics operations share one function that decides who may see a file. The table at the end
 * binds operation names to handlers.
 */
#include <algorithm>

#include "core/ReplyForms.h"
#include "families/DiskCodes.h"
#include "families/DiskQuery.h"
#include "families/DiskService.h"
#include "families/DiskXml.h"
#include "families/FullIds.h"

namespace emu::disk {

namespace {

Reply SetCtnCtlgOpen(DiskService& service, const DiskCall& call) {
  const std::string openType = ChildText(call.fields, "openType");
  // "0" is the value that CancelCtnCtlgOpen writes to close items, so opening with it, or with
  // nothing, is refused.
  if (openType.empty() || openType == "0") return ServiceReply(kBadRequest);
  std::vector<File> opened;
  if (int rc = service.State().SetOpen(call.account, ChildItems(call.fields, "ctnIDs", "id"),
                                       ChildItems(call.fields, "ctlgIDs", "id"), openType, &opened)) {
    return DiskResult(rc);
  }
  std::string items;
  // The reply is built from the files that SetOpen hands back, not from the ids requested; the
  // count is theirs as well.
  for (const File& f : opened) {
    items += Wrap("contentAuditResult", Element("contentID", f.id) + Element("auditResult", f.auditResult));
  }
  return ServiceReply(0, List("array", opened.size(), items));
}

// Closing is the same SetOpen call with openType "0". The list of files is needed only to satisfy
// that call and is dropped.
Reply CancelCtnCtlgOpen(DiskService& service, const DiskCall& call) {
  std::vector<File> closed;
  return DiskResult(service.State().SetOpen(call.account, ChildItems(call.fields, "ctnIDs", "id"),
                                            ChildItems(call.fields, "ctlgIDs", "id"), "0", &closed));
}

bool IsOpen(const std::string& openType) { return !openType.empty() && openType != "0"; }

// The open folders and files of ownerMSISDN (the caller when empty), folders first.
Reply GetOpenCtnByType(DiskService& service, const DiskCall& call) {
  std::string owner = ChildText(call.fields, "ownerMSISDN");
  if (owner.empty()) owner = call.account;
  // Tested before EnsureDisk, so that an unknown number in the request is turned away before any
  // disk work is done for it.
  if (!service.Accounts().Find(owner)) return ServiceReply(kForeignAccount);
  std::optional<DiskTree> tree;
  if (int rc = service.EnsureDisk(owner)) return DiskResult(rc);
  if (int rc = service.State().Load(owner, &tree)) return DiskResult(rc);
  FolderEntries all;
  for (const Folder& f : tree->Folders()) {
    // The entries are pointers to folders reached through the tree, so the tree must stay alive
    // and unchanged until the XML is built.
    if (!f.deleted && IsOpen(f.openType)) all.folders.push_back(&f);
  }
  for (const File& f : tree->Files()) {
    // Type and suffix narrow the files only; open folders are listed whatever these fields say.
    const bool wanted = TypeMatches(f, ChildText(call.fields, "type")) && SuffixMatches(f, ChildText(call.fields, "suffix"));
    if (!f.deleted && IsOpen(f.openType) && wanted) all.files.push_back(&f);
  }
  // Sorting has to come before the page is cut, or each page would be ordered only within itself.
  SortFiles(all.files, ChildText(call.fields, "srtType"), ChildText(call.fields, "srtDrct"));
  const FolderEntries page =
      all.Page(PageRange::Parse(ChildText(call.fields, "startNumber"), ChildText(call.fields, "endNumber")));
  // Takes the user id of the disk's owner, not of the caller, as the files listed belong to the
  // owner.
  const WireContext wire{call.wire.base, service.UserId(owner)};
  std::string folders;
  for (const Folder* f : page.folders) folders += CatalogInfoXml(*tree, *f);
  std::string files;
  for (const File* f : page.files) files += ContentInfoXml(wire, *f);
  // nodeCount is taken before paging, while the counts of the two lists cover just the page. A
  // client can thus tell that more entries follow.
  return ServiceReply(0, Wrap("getDiskResult", Element("parentCatalogID", kRootId) +
                                                   Element("nodeCount", static_cast<long long>(all.Count())) +
                                                   List("catalogList", page.folders.size(), folders) +
                                                   List("contentList", page.files.size(), files)));
}

// Holds its own copy of the file next to the number it is ranked by, so the sort can move entries
// without touching the loaded list.
struct Ranked {
  File file;
  long long value = 0;
};

// oprType 1 ranks by approvals, 2 by views, 3 by downloads.
int RankValue(DiskService& service, const std::string& oprType, Ranked* r) {
  std::int64_t approvals = 0;
  std::int64_t denials = 0;
  // The votes are counted for each ranking, though only "1" uses them, so a failed count ends a
  // ranking by views or downloads too.
  if (service.State().Rows().CountVotes(r->file.id, &approvals, &denials)) return kStoreFailed;
  // Any value besides "1" and "2" ends as downloads; GetTopn has already refused everything but
  // the three known ones.
  r->value = oprType == "1" ? approvals : oprType == "2" ? r->file.browsed : r->file.downloaded;
  return 0;
}

// accumbr is the number of views whatever the ranking, and accum is the number ranked by. Ranked
// by downloads, a file with 5 views and 2 downloads shows accumbr 5 and accum 2. The other two
// counters are constant zeros.
std::string TopRecXml(DiskService& service, const Ranked& r) {
  return Wrap("topRec", Element("id", r.file.id) + Element("userID", service.UserId(r.file.owner)) +
                            Element("entryID", r.file.parent) + Element("msisdn", r.file.owner) +
                            Element("accumbr", r.file.browsed) + Element("accumcmt", "0") + Element("accumclt", "0") +
                            Element("accum", r.value) + Element("ctnName", r.file.name));
}

// The open files of every account, ranked; one table.
Reply GetTopn(DiskService& service, const DiskCall& call) {
  const std::string oprType = ChildText(call.fields, "oprType");
  if (oprType != "1" && oprType != "2" && oprType != "3") return ServiceReply(kBadRequest);
  std::vector<File> open;
  if (service.State().Rows().LoadOpenFiles(&open)) return DiskResult(kStoreFailed);
  std::vector<Ranked> ranked;
  for (const File& f : open) {
    if (!TypeMatches(f, ChildText(call.fields, "ctnType"))) continue;
    // The reference is good only until the next emplace_back, which may move the vector's
    // elements; it is not used beyond this round.
    Ranked& r = ranked.emplace_back(Ranked{f});
    if (int rc = RankValue(service, oprType, &r)) return DiskResult(rc);
  }
  // Highest first; the stable sort keeps files with equal values in the order they were loaded.
  // Values 3, 5, 3 become 5, 3, 3 with the earlier 3 still ahead.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.value > b.value; });
  const std::vector<Ranked> page =
      PageRange::Parse(ChildText(call.fields, "startNumber"), ChildText(call.fields, "endNumber")).Of(ranked);
  std::string records;
  for (const Ranked& r : page) records += TopRecXml(service, r);
  // count gives all ranked files, recLst only those of the page. The type and period are echoed
  // from the request; the period does not affect the ranking.
  const std::string table = Element("ctnType", ChildText(call.fields, "ctnType")) + Element("oprType", oprType) +
                            Element("period", ChildText(call.fields, "period")) +
                            List("recLst", page.size(), records) +
                            Element("count", static_cast<long long>(ranked.size()));
  return ServiceReply(0, List("array", 1, Wrap("topTbl", table)));
}

// The file's votes and, with statistics, its counters; kFileMissing when the account may
// not see it (neither its own nor open).
int VoteXml(DiskService& service, const std::string& account, const std::string& id, bool statistics,
            std::string* xml) {
  std::optional<File> file;
  std::int64_t approvals = 0;
  std::int64_t denials = 0;
  if (service.State().Rows().LoadFile(id, &file)) return kStoreFailed;
  // An unknown id, a deleted file and another account's closed file get the same answer, so the
  // caller cannot tell them apart. An account sees its own files whether open or not.
  if (!file || file->deleted || (file->owner != account && !IsOpen(file->openType))) return kFileMissing;
  // Counts only after the visibility test. The output text is written at the very end, so it stays
  // untouched on failure, which GetCntVoteInfo depends on.
  if (service.State().Rows().CountVotes(id, &approvals, &denials)) return kStoreFailed;
  std::string x = Element("contentID", id) + Element("propCount", approvals) + Element("denyCount", denials);
  if (statistics) {
    x += Element("accumbr", file->browsed) + Element("accumcmt", "0") + Element("accumdl", file->downloaded);
  }
  *xml = Wrap("cntVoteInfo", x);
  return 0;
}

Reply SubmitCntVote(DiskService& service, const DiskCall& call) {
  const std::string action = ChildText(call.fields, "action");
  if (action != "0" && action != "1" && action != "2") return ServiceReply(kBadRequest);
  const std::string id = ChildText(call.fields, "contentID");
  // The check above leaves a single digit, so subtracting '0' gives 0, 1 or 2. The vote goes in
  // before VoteXml reads the counts, so the reply reflects it.
  if (int rc = service.State().Vote(call.account, id, action[0] - '0')) return DiskResult(rc);
  std::string xml;
  const int rc = VoteXml(service, call.account, id, false, &xml);
  return rc ? DiskResult(rc) : ServiceReply(0, xml);
}

// One entry per content the account may see; the others are left out.
Reply GetCntVoteInfo(DiskService& service, const DiskCall& call) {
  std::string entries;
  for (const std::string& id : ChildItems(call.fields, "array", "item")) {
    std::string xml;
    // Ids in this list go through BareId with the caller's user id first; the single-content
    // handlers use the id as sent.
    const int rc = VoteXml(service, call.account, BareId(call.wire.userId, id), false, &xml);
    // Only a store failure ends the request. For kFileMissing the text is still empty and adds
    // nothing, so three ids with one hidden give two entries.
    if (rc == kStoreFailed) return DiskResult(rc);
    entries += xml;
  }
  return ServiceReply(0, entries);
}

Reply GetCntStatistics(DiskService& service, const DiskCall& call) {
  std::string xml;
  const int rc = VoteXml(service, call.account, ChildText(call.fields, "contentID"), true, &xml);
  return rc ? DiskResult(rc) : ServiceReply(0, xml);
}

}  // namespace

// The handlers are local to this source, so this table is the way the rest of the program reaches
// them; a new handler needs a row here.
std::vector<DiskOperation> OpenContentOperations() {
  return {
      {"IContent", "setCtnCtlgOpen", nullptr, "MSISDN", &SetCtnCtlgOpen},
      {"IContent", "cancelCtnCtlgOpen", nullptr, "MSISDN", &CancelCtnCtlgOpen},
      {"IContent", "getOpenCtnByType", nullptr, "MSISDN", &GetOpenCtnByType},
      {"IContent", "getTopn", nullptr, nullptr, &GetTopn},
      {"IContent", "submitCntVote", nullptr, "msisdn", &SubmitCntVote},
      {"IContent", "getCntVoteInfo", nullptr, nullptr, &GetCntVoteInfo},
      {"IContent", "getCntStatistics", nullptr, nullptr, &GetCntStatistics},
  };
}

}  // namespace emu::disk

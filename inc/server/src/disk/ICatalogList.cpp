/*
 * Builds the request documents of four listing operations and reads their replies into the
 * caller's records. Each operation wraps its name, code and finished document in a FrameRequest
 * and gives it to CatalogFrame().Call together with a CallForm, the record and the matching
 * reader. The readers run their payload code inside ReadCatalogReply, and folder and file entries
 * end up in CICatalog::ParseCatalogInfo and CIContent::ParseContentInfo. Entries are appended to
 * the record's lists without clearing them, so a record that is used again keeps its earlier
 * entries.
 */
#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "server/src/disk/CatalogFrame.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/disk/IContent.h"
#include "server/src/log/Log.h"
#include "server/src/disk/ServiceXml.h"

namespace {

// The formal, draft and public folders, which the whole tree leaves out.
constexpr std::array<std::wstring_view, 3> kHiddenFolders = {
    L"00019700101000000500", L"00019700101000000502", L"00019700101000000503"};

std::wstring GetDiskDocument(const tagGetDiskParam& p) {
  return BuildDocument(L"getDisk", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"MSISDN", p.MSISDN}, {L"catalogID", p.catalogID},
                      {L"entryShareCatalogID", p.entryShareCatalogID}, {L"filterType", p.filterType},
                      {L"catalogSortType", p.catalogSortType}, {L"contentType", p.contentType},
                      {L"contentSortType", p.contentSortType}, {L"sortDirection", p.sortDirection},
                      {L"startNumber", p.startNumber}, {L"endNumber", p.endNumber},
                      {L"channelList", p.channelList}, {L"catalogType", p.catalogType}});
    // Kept apart from the fixed list above because AddChildIfAny decides whether the element is
    // written.
    AddChildIfAny(xml, L"path", p.path);
  });
}

std::wstring RecursiveDocument(const tagGetRecursiveDiskParam& p) {
  return BuildDocument(L"getRecursiveDisk", L"getRecursiveDiskReq", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", p.account}, {L"catalogID", p.catalogID},
                      {L"catalogSortType", p.catalogSortType}, {L"contentSortType", p.contentSortType},
                      {L"sortDirection", p.sortDirection}, {L"depth", p.depth}});
  });
}

std::wstring SyncDocument(const tagSyncDirFileInfoParam& p) {
  return BuildDocument(L"syncDirFileInfo", L"syncDirFileInfoReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", p.account);
    AddTextList(xml, L"catalogIDList", L"catalogID", p.catalogIDList);
    xml.AddChildElem(L"syncToken", p.syncToken);
    AddChildIfAny(xml, L"syncFlag", p.syncFlag);
    AddChildIfAny(xml, L"depth", p.depth);
    xml.AddChildElem(L"pageSize", p.pageSize);
    AddChildIfAny(xml, L"snapshotToken", p.snapshotToken);
  });
}

void ReadFolders(plat::XmlCursor& xml, std::vector<tagCatalogInfo>& folders) {
  ForEachChild(xml, L"catalogInfo", [&](plat::XmlCursor& item) {
    // The entry is created inside the vector and filled in place. The reference is used only for
    // this one call, so a later growth of the vector cannot leave it dangling.
    CICatalog::ParseCatalogInfo(item, folders.emplace_back());
  });
}

void ReadFiles(plat::XmlCursor& xml, std::vector<tagContentInfo>& files) {
  ForEachChild(xml, L"contentInfo", [&](plat::XmlCursor& item) {
    CIContent::ParseContentInfo(item, files.emplace_back());
  });
}

// The children of one "getDiskResult", which is xml's main position.
void ReadDiskResult(plat::XmlCursor& xml, tagGetDiskRet& ret) {
  // NextChildText leaves its target alone when the element is missing, so both texts are emptied
  // first; otherwise a missing element would show the value of an earlier read.
  ret.parentCatalogID.clear();
  ret.nodeCount.clear();
  // These four searches run forward only, each going on after the element found last, so they have
  // to stay in the order the payload uses. Swapping two of them would make the second search start
  // behind its element and miss it.
  NextChildText(xml, L"parentCatalogID", &ret.parentCatalogID);
  NextChildText(xml, L"nodeCount", &ret.nodeCount);
  IntoNextChild(xml, L"catalogList", [&](plat::XmlCursor& list) { ReadFolders(list, ret.catalogList); });
  IntoNextChild(xml, L"contentList", [&](plat::XmlCursor& list) { ReadFiles(list, ret.contentList); });
}

bool IsHidden(const std::wstring& id) {
  for (std::wstring_view hidden : kHiddenFolders) {
    // A match anywhere in the id counts, so an id that carries one of these numbers behind a
    // prefix is hidden as well. An empty id matches nothing and stays visible.
    if (id.find(hidden) != std::wstring::npos) return true;
  }
  return false;
}

// One "catalogNode", which is xml's main position and lies depth levels below the top
// node, and its visible subtree; false when the subtree goes below kMaxTreeDepth.
bool ReadNode(plat::XmlCursor& xml, tagGetWholeCatalogRet& node, int depth) {
  node.catalogID = FirstChildText(xml, L"catalogID");
  node.catalogName = FirstChildText(xml, L"catalogName");
  // The two lookups above may have moved the child position. Starting again from the first child
  // finds childNodeList even when it stands before the id or the name.
  xml.ResetChildPos();
  bool fits = true;
  IntoNextChild(xml, L"childNodeList", [&](plat::XmlCursor& list) {
    ForEachChild(list, L"catalogNode", [&](plat::XmlCursor& item) {
      // Once one branch is too deep, the remaining siblings are passed over; the false result then
      // travels up through each enclosing ReadNode.
      if (!fits) return;
      tagGetWholeCatalogRet child;
      // The depth test comes before the recursive call, so a reply cannot drive the recursion
      // further than the limit. With a limit of 2, nodes at levels 0, 1 and 2 are read, and a node
      // at level 3 makes the whole read fail.
      fits = depth < kMaxTreeDepth && ReadNode(item, child, depth + 1);
      // A hidden folder is dropped together with its subtree, but only after it has been read, so
      // a hidden branch that is too deep still fails the tree.
      if (fits && !IsHidden(child.catalogID)) node.childNodeList.push_back(std::move(child));
    });
  });
  return fits;
}

// The lists come first and the tokens after them, following the payload's order. A token that is
// missing keeps the value the record already had.
void ReadSyncPayload(plat::XmlCursor& xml, tagSyncDirFileInfoRet& ret) {
  IntoNextChild(xml, L"catalogInfoList", [&](plat::XmlCursor& list) { ReadFolders(list, ret.catalogInfoList); });
  IntoNextChild(xml, L"contentInfoList", [&](plat::XmlCursor& list) { ReadFiles(list, ret.contentInfoList); });
  NextChildText(xml, L"syncToken", &ret.syncToken);
  NextChildText(xml, L"snapshotToken", &ret.snapshotToken);
  NextChildInt(xml, L"completed", &ret.completed);
  // The sizes are cast because %d takes an int, while size() returns a type that is wider on
  // 64-bit builds. They count what the record holds now, including entries it had before this
  // reply.
  QS_LOG(LOG_DEBUG, "CICatalog::ParseSyncDirInfo", L"vecDirInfo.size()=%d  vecContentInfo.size()=%d",
         static_cast<int>(ret.catalogInfoList.size()), static_cast<int>(ret.contentInfoList.size()));
}

}  // namespace

int CICatalog::GetDisk(const tagGetDiskParam& param, tagGetDiskRet& ret, RequestCallback<tagGetDiskRet> callback,
                       void* userData) {
  const FrameRequest request{"CICatalog::GetDisk", EN_CATALOG_LS, GetDiskDocument(param)};
  // The callback travels as an untyped pointer, so whoever calls it has to cast it back to exactly
  // this function type.
  return CatalogFrame().Call(request, CallForm::Callback(reinterpret_cast<void*>(callback), userData), ret,
                             &ParseGetDiskRet);
}

int CICatalog::GetRecursiveDisk(const tagGetRecursiveDiskParam& param, tagGetRecursiveDiskRet& ret,
                                RequestCallback<tagGetRecursiveDiskRet> callback, void* userData) {
  const FrameRequest request{"CICatalog::GetRecursiveDisk", EN_CATALOG_GETRECURSIVEDISK, RecursiveDocument(param)};
  return CatalogFrame().Call(request, CallForm::Callback(reinterpret_cast<void*>(callback), userData), ret,
                             &ParseGetRecursiveDiskRet);
}

int CICatalog::GetWholeCatalog(const tagGetWholeCatalogParam& param, tagGetWholeCatalogRet& ret, bool async,
                               void* userData) {
  const FrameRequest request{
      "CICatalog::GetWholeCatalog", EN_CATALOG_GETWHOLE,
      BuildDocument(L"getWholeCatalog", [&](plat::XmlCursor& xml) { xml.AddChildElem(L"ownerMSISDN", param.ownerMSISDN); })};
  // The callback is taken from ret.lpFunction, so the caller has to set it in the record before an
  // asynchronous call.
  return CatalogFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), userData), ret,
                             &ParseGetWholeCatalogRet);
}

int CICatalog::syncDirFileInfo(const tagSyncDirFileInfoParam& param, tagSyncDirFileInfoRet& ret, bool async,
                               void* userData) {
  const FrameRequest request{"CICatalog::syncDirFileInfo", EN_CATALOG_SYNC_INFO, SyncDocument(param)};
  return CatalogFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), userData), ret,
                             &ParseSyncDirInfo);
}

int CICatalog::ParseGetDiskRet(const std::wstring& reply, tagGetDiskRet& ret) {
  return ReadCatalogReply(reply, "CICatalog::ParseGetDiskRet", [&](plat::XmlCursor& xml) {
    // Only a missing getDiskResult gives -50. One that is present but has empty lists is a success
    // with nothing added.
    return IntoNextChild(xml, L"getDiskResult", [&](plat::XmlCursor& r) { ReadDiskResult(r, ret); }) ? 0 : -50;
  });
}

int CICatalog::ParseGetRecursiveDiskRet(const std::wstring& reply, tagGetRecursiveDiskRet& ret) {
  return ReadCatalogReply(reply, "CICatalog::ParseGetRecursiveDiskRet", [&](plat::XmlCursor& xml) {
    bool listed = false;
    const bool found = IntoNextChild(xml, L"getRecursiveDiskRes", [&](plat::XmlCursor& res) {
      ret.completion.clear();
      NextChildText(res, L"completion", &ret.completion);
      // Can only become true while getRecursiveDiskRes is being read. An empty getDiskResults
      // still counts as listed and gives 0 with no entries, while a missing one gives -50, by
      // which time completion has already been overwritten.
      listed = IntoNextChild(res, L"getDiskResults", [&](plat::XmlCursor& list) {
        ForEachChild(list, L"getDiskResult", [&](plat::XmlCursor& item) {
          ReadDiskResult(item, ret.getDiskResults.emplace_back());
        });
      });
    });
    return found && listed ? 0 : -50;
  });
}

int CICatalog::ParseGetWholeCatalogRet(const std::wstring& reply, tagGetWholeCatalogRet& ret) {
  return ReadCatalogReply(reply, "CICatalog::ParseGetWholeCatalogRet", [&](plat::XmlCursor& xml) {
    // The tree is read into a local first, so one that turns out too deep leaves ret as it was.
    tagGetWholeCatalogRet top;
    bool fits = true;
    // A reply without a catalogNode is accepted as success, with ret unchanged. The top node
    // itself is not tested with IsHidden; only nodes below it are.
    if (!IntoNextChild(xml, L"catalogNode", [&](plat::XmlCursor& node) { fits = ReadNode(node, top, 0); })) return 0;
    if (!fits) return -50;
    // Members are moved one by one, not the record as a whole, so that ret.lpFunction, set by the
    // caller, survives.
    ret.catalogID = std::move(top.catalogID);
    ret.catalogName = std::move(top.catalogName);
    std::move(top.childNodeList.begin(), top.childNodeList.end(), std::back_inserter(ret.childNodeList));
    return 0;
  });
}

int CICatalog::ParseSyncDirInfo(std::wstring reply, tagSyncDirFileInfoRet& ret) {
  return ReadCatalogReply(reply, "CICatalog::ParseSyncDirInfo", [&](plat::XmlCursor& xml) {
    return IntoNextChild(xml, L"syncDirFileInfoRsp", [&](plat::XmlCursor& rsp) { ReadSyncPayload(rsp, ret); }) ? 0 : -50;
  });
}

/*
 * Decodes the service's XML replies into the share records. Each reply reader first opens the
 * envelope with OpenShareReply and returns its result at once when there is no payload to read.
 * Those with data to fetch then step into their own response element and fill the caller's record
 * in place, while the rest report the envelope's result alone. The element readers are shared:
 * ParseSHAREINFO serves both the share list and the share details.
 */
#include "server/src/disk/ICatalog.h"
#include "server/src/disk/IContent.h"
#include "server/src/share/IShare.h"
#include "server/src/share/ShareFrame.h"

namespace {

constexpr int kMissingElement = -50;

// Leaves shareTime alone; ParseSHAREINFO reads it separately for the sharees of a share.
void ReadSharee(plat::XmlCursor& xml, tagShareeInfo& info) {
  info.sharee = ChildValue(xml, L"sharee");
  info.role = ChildValue(xml, L"role");
  info.status = ChildValue(xml, L"status");
  info.readStus = ChildValue(xml, L"readStus");
  info.oprType = ChildValue(xml, L"oprType");
}

// The share list entry that is xml's main position; false when it names neither a folder
// nor a file.
bool ReadDetail(plat::XmlCursor& xml, tagDetailShareRspInfo& entry) {
  IntoChild(xml, L"shareInfo", [&](plat::XmlCursor& info) { CIShare::ParseSHAREINFO(info, entry.shareInfo); });
  // Both lookups are stored before they are combined. Joined directly with ||, a folder that was
  // found would skip the file, and contentInfo would stay unread in an entry that has both.
  const bool folder =
      IntoChild(xml, L"catalogInfo", [&](plat::XmlCursor& info) { CICatalog::ParseCatalogInfo(info, entry.catalogInfo); });
  const bool file =
      IntoChild(xml, L"contentInfo", [&](plat::XmlCursor& info) { CIContent::ParseContentInfo(info, entry.contentInfo); });
  entry.shareTime = ChildValue(xml, L"shareTime");
  return folder || file;
}

void ReadFolders(plat::XmlCursor& xml, std::vector<tagCatalogInfo>& folders) {
  // The record is appended before it is read, so each catalogInfo element yields one folder even
  // if some of its fields are missing.
  EachChild(xml, L"catalogInfo", [&](plat::XmlCursor& item) { CICatalog::ParseCatalogInfo(item, folders.emplace_back()); });
}

}  // namespace

void CIShare::ParseSHARERSPINFO(plat::XmlCursor xml, tagShareRspInfo& info) {
  info.sharer = ChildValue(xml, L"sharer");
  IntoChild(xml, L"shareeInfo", [&](plat::XmlCursor& sharee) { ReadSharee(sharee, info.shareeInfo); });
  info.result = ChildValue(xml, L"result");
}

void CIShare::ParseSHAREINFO(plat::XmlCursor xml, tagShrInfo& info) {
  info.sharer = ChildValue(xml, L"sharer");
  IntoChild(xml, L"shareeInfoList", [&](plat::XmlCursor& list) {
    EachChild(list, L"shareeInfo", [&](plat::XmlCursor& item) {
      // The reference stays valid because nothing else is appended to the list until this sharee
      // has been read.
      tagShareeInfo& sharee = info.shareeInfoList.emplace_back();
      ReadSharee(item, sharee);
      sharee.shareTime = ChildValue(item, L"shareTime");
    });
  });
  IntoChild(xml, L"shareRscID", [&](plat::XmlCursor& object) {
    info.shareRscID.objID = ChildValue(object, L"objID");
    info.shareRscID.objType = ChildValue(object, L"objType");
    info.shareRscID.name = ChildValue(object, L"name");
  });
  info.shareType = ChildValue(xml, L"shareType");
}

int CIShare::ParseInviteShare(const std::wstring& reply, tagInviteShareRet& ret) {
  plat::XmlCursor xml;
  const EnvelopeResult opened = OpenShareReply(reply, xml, "CIShare::ParseInviteShare");
  if (!opened.payload) return opened.result;
  // Only inviteShareRes decides between 0 and -50. Without shareRspInfoList the reader still
  // succeeds and adds no outcomes.
  const bool found = IntoChild(xml, L"inviteShareRes", [&](plat::XmlCursor& res) {
    IntoChild(res, L"shareRspInfoList", [&](plat::XmlCursor& list) {
      EachChild(list, L"shareRspInfo", [&](plat::XmlCursor& item) { ParseSHARERSPINFO(item, ret.shareRspInfoList.emplace_back()); });
    });
    ret.shareResult = ChildValue(res, L"shareResult");
  });
  return found ? 0 : kMissingElement;
}

// The record is not filled and no response element is looked for, so the envelope's result is the
// whole answer. ParseleaveShare and ParseReplyShare work the same way.
int CIShare::ParseCancelShare(const std::wstring& reply, tagCancelShareRet&) {
  plat::XmlCursor xml;
  return OpenShareReply(reply, xml, "CIShare::ParseCancelShare").result;
}

int CIShare::ParseleaveShare(const std::wstring& reply, tagLeaveShareRsp&) {
  plat::XmlCursor xml;
  return OpenShareReply(reply, xml, "CIShare::ParseleaveShare").result;
}

int CIShare::ParseReplyShare(const std::wstring& reply, tagReplyShareRsp&) {
  plat::XmlCursor xml;
  return OpenShareReply(reply, xml, "CIShare::ParseReplyShare").result;
}

int CIShare::ParseGetShareList(const std::wstring& reply, tagGetShareListRsp& ret) {
  plat::XmlCursor xml;
  const EnvelopeResult opened = OpenShareReply(reply, xml, "CIShare::ParseGetShareList");
  if (!opened.payload) return opened.result;
  const bool found = IntoChild(xml, L"getShareListRsp", [&](plat::XmlCursor& res) {
    IntoChild(res, L"detailShareRspInfoList", [&](plat::XmlCursor& list) {
      EachChild(list, L"detailShareRspInfo", [&](plat::XmlCursor& item) {
        // Read into a local entry first, so that a rejected one never reaches the caller's list.
        tagDetailShareRspInfo entry;
        if (ReadDetail(item, entry)) ret.detailShareRspInfoList.push_back(std::move(entry));
      });
    });
    // Taken from the reply as text and not adjusted for dropped entries. With three entries, one
    // of them naming neither folder nor file, the list gains two while totalNums may still say
    // "3".
    ret.totalNums = ChildValue(res, L"totalNums");
  });
  return found ? 0 : kMissingElement;
}

int CIShare::ParseGetShareInfo(const std::wstring& reply, tagGetShareInfoRsp& ret) {
  plat::XmlCursor xml;
  const EnvelopeResult opened = OpenShareReply(reply, xml, "CIShare::ParseGetShareInfo");
  if (!opened.payload) return opened.result;
  // Stricter than the other readers: the list itself must be present. getShareInfoRes without
  // shareInfoList gives -50, whereas a list without any shrInfo gives 0 and adds nothing.
  bool listed = false;
  IntoChild(xml, L"getShareInfoRes", [&](plat::XmlCursor& res) {
    listed = IntoChild(res, L"shareInfoList", [&](plat::XmlCursor& list) {
      EachChild(list, L"shrInfo", [&](plat::XmlCursor& item) { ParseSHAREINFO(item, ret.shareInfoList.emplace_back()); });
    });
  });
  return listed ? 0 : kMissingElement;
}

int CIShare::ParseGetCatalogInfos(const std::wstring& reply, tagGetCatalogInfosRes& ret) {
  plat::XmlCursor xml;
  const EnvelopeResult opened = OpenShareReply(reply, xml, "CIShare::ParseGetCatalogInfos");
  if (!opened.payload) return opened.result;
  const bool found = IntoChild(xml, L"getCatalogInfosRes", [&](plat::XmlCursor& res) {
    const bool listed =
        IntoChild(res, L"catalogInfoList", [&](plat::XmlCursor& list) { ReadFolders(list, ret.catalogInfoList); });
    // Tried only when the list element is absent; a catalogInfoList that is present but empty
    // counts as an empty folder.
    if (!listed) ReadFolders(res, ret.catalogInfoList);
  });
  return found ? 0 : kMissingElement;
}

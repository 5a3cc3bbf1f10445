/*
 * Sends the copy, move and virtual folder operations and reads what comes back. Copy and move
 * share one document builder and differ in root element, operation code and reader; the two
 * virtual folder calls share builder, code and reader and differ in how they wait. Requests go
 * through CatalogFrame().Call, and the readers do their work inside ReadCatalogReply. In these
 * readers a missing payload is no error: they return 0 and add nothing to the record.
 */
#include "server/src/disk/CatalogFrame.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/disk/ServiceXml.h"

namespace {

// Serves both operations, so the move record has to be usable as a tagCopyContentCatalogParam.
// Only the root name tells the server which of the two is meant; a change to the fields here
// changes both requests.
std::wstring PlaceDocument(const wchar_t* root, const tagCopyContentCatalogParam& p) {
  return BuildDocument(root, [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"msisdn", p.msisdn);
    AddTextList(xml, L"contentInfoList", L"ID", p.contentInfoList);
    AddTextList(xml, L"catalogInfoList", L"ID", p.catalogInfoList);
    xml.AddChildElem(L"newCatalogID", p.newCatalogID);
  });
}

std::wstring VirtualDocument(const MgtVirDirInfoReq& r) {
  return BuildDocument(L"mgtVirDirInfo", L"mgtVirDirInfoReq", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", r.account}, {L"virCatalogID", r.virCatalogID}});
    AddTextList(xml, L"catalogIDList", L"catalogID", r.catalogIDList);
    AddTextList(xml, L"contentIDList", L"contentID", r.contentIDList);
    xml.AddChildElem(L"opr", r.opr);
  });
}

void ReadMoved(plat::XmlCursor& xml, tagMoveContentCatalogRet& ret) {
  IntoNextChild(xml, L"liteContentInfoList", [&](plat::XmlCursor& list) {
    ForEachChild(list, L"liteContentInfo", [&](plat::XmlCursor& item) {
      // FirstChildText looks from the first child, so the order of elements inside an entry does
      // not matter. The order of the three values here does: it has to match the member order of
      // the list's entry type.
      ret.liteContentInfoList.push_back({FirstChildText(item, L"contentID"), FirstChildText(item, L"fileEtag"),
                                         FirstChildText(item, L"path")});
    });
  });
  IntoNextChild(xml, L"liteCatalogInfoList", [&](plat::XmlCursor& list) {
    ForEachChild(list, L"liteCatalogInfo", [&](plat::XmlCursor& item) {
      ret.liteCatalogInfoList.push_back({FirstChildText(item, L"catalogID"), FirstChildText(item, L"dirEtag")});
    });
  });
}

}  // namespace

int CICatalog::CopyContentCatalog(const tagCopyContentCatalogParam& param, tagCopyContentCatalogRet& ret, bool async) {
  const FrameRequest request{"CICatalog::CopyContentCatalog", EN_CATALOG_COPY,
                             PlaceDocument(L"copyContentCatalog", param), param.bIgnoreEvent};
  // Both the callback and the user data come from the record, so they have to be set in ret before
  // the call.
  return CatalogFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), ret.pUserData),
                             ret, &ParseCopyContentCatalogRet);
}

int CICatalog::MoveContentCatalog(const tagMoveContentCatalogParam& param, tagMoveContentCatalogRet& ret, bool async) {
  const FrameRequest request{"CICatalog::MoveContentCatalog", EN_CATALOG_MVOE,
                             PlaceDocument(L"moveContentCatalog", param), param.bIgnoreEvent};
  return CatalogFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), ret.pUserData),
                             ret, &ParseMoveContentCatalogRet);
}

int CICatalog::mgtVirDirInfo(MgtVirDirInfoReq req, RequestCallback<MgtVirDirInfoRsp> callback, bool async,
                             void* userData) {
  const FrameRequest request{"CICatalog::mgtVirDirInfo", EN_CATALOG_VIRDIRINFO, VirtualDocument(req),
                             req.bIgnoreEvent};
  // The signature has no record to hand back, so a synchronous caller learns only the return code;
  // the reply is read into this local.
  MgtVirDirInfoRsp rsp;
  return CatalogFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(callback), userData), rsp,
                             &ParseMgtVirDirInfo);
}

int CICatalog::SyncMgtVirDirInfo(const MgtVirDirInfoReq& req, MgtVirDirInfoRsp& rsp) {
  const FrameRequest request{"CICatalog::SyncMgtVirDirInfo", EN_CATALOG_VIRDIRINFO, VirtualDocument(req)};
  return CatalogFrame().Call(request, CallForm::Sync(), rsp, &ParseMgtVirDirInfo);
}

int CICatalog::ParseCopyContentCatalogRet(const std::wstring& reply, tagCopyContentCatalogRet& ret) {
  return ReadCatalogReply(reply, "CICatalog::ParseCopyContentCatalogRet", [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"array", [&](plat::XmlCursor& list) {
      // Each call goes on after the item found last and returns false when none is left, which
      // ends the loop. Items keep their order, and duplicates are kept too.
      for (std::wstring item; NextChildText(list, L"item", &item);) ret.array.push_back(item);
    });
    return 0;
  });
}

int CICatalog::ParseMoveContentCatalogRet(const std::wstring& reply, tagMoveContentCatalogRet& ret) {
  return ReadCatalogReply(reply, "CICatalog::ParseMoveContentCatalogRet", [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"moveContentCatalogRes", [&](plat::XmlCursor& res) { ReadMoved(res, ret); });
    return 0;
  });
}

int CICatalog::ParseMgtVirDirInfo(std::wstring reply, MgtVirDirInfoRsp&) {
  // Nothing is read from the payload, so the result rests entirely on the checks ReadCatalogReply
  // makes on the reply.
  return ReadCatalogReply(reply, "CICatalog::ParseMgtVirDirInfo", [](plat::XmlCursor&) { return 0; });
}

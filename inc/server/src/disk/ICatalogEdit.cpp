/*
 * Builds the XML requests for creating, renaming, deleting and counting folders, sends them and
 * reads the replies. Each public operation packs its document and operation code into a
 * FrameRequest and gives it to a frame together with the reader for the reply. A synchronous call
 * gets its record filled by that reader; an asynchronous one is read later through the dispatcher
 * row of the same code, so code and reader must agree with AddCatalogRows. The readers run their
 * payload part only after the envelope has been accepted.
 */
#include <algorithm>
#include <iterator>
#include <vector>

#include "server/src/disk/CatalogFrame.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/disk/ServiceXml.h"

namespace {

std::wstring CreateDocument(const tagCreateCatalogParam& p) {
  return BuildDocument(L"creatCatalog", [&](plat::XmlCursor& xml) {
    // These element names differ in case from those of CreateExtDocument ("parentcatalogID"
    // against "parentCatalogID"). XML names are case-sensitive, so the two lists cannot be merged.
    AddChildren(xml, {{L"parentcatalogID", p.parentCatalogID}, {L"newcatalogName", p.newCatalogName},
                      {L"ownerMSISDN", p.ownerMSISDN}, {L"catalogType", p.catalogType}});
    AddChildIfAny(xml, L"path", p.path);
  });
}

// Unlike the plain form, this one also sends manualRename and wraps its fields in a
// createCatalogExtReq element.
std::wstring CreateExtDocument(const tagCreateCatalogParam& p) {
  return BuildDocument(L"createCatalogExt", L"createCatalogExtReq", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"parentCatalogID", p.parentCatalogID}, {L"newCatalogName", p.newCatalogName},
                      {L"ownerMSISDN", p.ownerMSISDN}, {L"catalogType", p.catalogType},
                      {L"manualRename", p.manualRename}});
    AddChildIfAny(xml, L"path", p.path);
  });
}

void AddGroup(plat::XmlCursor& xml, const tagNewCtlgInfo& group) {
  xml.AddChildElem(L"newCtlg");
  // Going into the new element makes the parent id, names and path its children; the OutOfElem at
  // the end restores the position, so the next group becomes a sibling and not a child of this
  // one.
  xml.IntoElem();
  xml.AddChildElem(L"prtCtlgID", group.prtCtlgID);
  AddTextList(xml, L"childCtlgNmLst", L"item", group.childCtlgNmLst);
  AddChildIfAny(xml, L"path", group.path);
  xml.OutOfElem();
}

std::wstring MultiDocument(const tagCreatMultiCatalogParam& p) {
  return BuildDocument(L"creatMultiCatalog", L"creatMultiCatalogReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", p.account);
    AddChildList(xml, L"newCtlgLst", p.newCtlgLst, &AddGroup);
  });
}

std::wstring UpdateDocument(const tagUpdateCatalogInfoParam& p) {
  return BuildDocument(L"updateCatalogInfo", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"MSISDN", p.MSISDN}, {L"catalogID", p.catalogID}, {L"catalogName", p.catalogName}});
    // An empty type or path is left out entirely, while an empty catalogName is still sent as an
    // element.
    AddChildIfAny(xml, L"catalogType", p.catalogType);
    AddChildIfAny(xml, L"path", p.path);
  });
}

std::wstring DeleteDocument(const DELCATALOGPARA& p) {
  return BuildDocument(L"delCatalogContent", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"ownerMSISDN", p.ownerMSISDN);
    // Folders and files travel in one request, told apart only by the list they stand in; two
    // folder ids give two ID elements under catalogIDs.
    AddTextList(xml, L"catalogIDs", L"ID", p.catalogIDs);
    AddTextList(xml, L"contentIDs", L"ID", p.contentIDs);
  });
}

// One "catalogNode", which is xml's main position and lies depth levels below the list,
// with its sub-folders; false when they go below kMaxTreeDepth.
bool ReadCreatedNode(plat::XmlCursor& xml, tagCatalogNode& node, int depth) {
  node.catalogID = FirstChildText(xml, L"catalogID");
  node.catalogName = FirstChildText(xml, L"catalogName");
  node.dirEtag = FirstChildText(xml, L"dirEtag");
  // The lookups above move the child position; rewinding lets childNodeList be found even when it
  // stands before them.
  xml.ResetChildPos();
  bool fits = true;
  IntoNextChild(xml, L"childNodeList", [&](plat::XmlCursor& list) {
    ForEachChild(list, L"catalogNode", [&](plat::XmlCursor& item) {
      // The tests run left to right, so once fits is false no further node is added or read. The
      // top node has depth 0; with the limit of 256 given in ICatalog.h, a node at depth 256 is
      // still read, but a child below it makes the whole tree fail. The recursion grows only the
      // new node's own list, so the reference from emplace_back stays valid.
      fits = fits && depth < kMaxTreeDepth && ReadCreatedNode(item, node.childNodeList.emplace_back(), depth + 1);
    });
  });
  return fits;
}

int Create(const char* operation, std::wstring document, const tagCreateCatalogParam& param,
           tagCreateCatalogRet& ret, bool async) {
  // Both create operations use the same code, so one dispatcher row and one reader serve them;
  // only the document and the operation name differ.
  const FrameRequest request{operation, EN_CATALOG_MKDIR, std::move(document), param.bIgnoreEvent};
  return CatalogFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), ret.pUserData),
                             ret, &CICatalog::ParseCreateCatalogRet);
}

}  // namespace

int CICatalog::CreateCatalog(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret, bool async) {
  return Create("CICatalog::CreateCatalog", CreateDocument(param), param, ret, async);
}

int CICatalog::CreateCatalogExt(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret, bool async) {
  return Create("CICatalog::CreateCatalogExt", CreateExtDocument(param), param, ret, async);
}

int CICatalog::creatMultiCatalog(const tagCreatMultiCatalogParam& param, tagCreatMultiCatalogRet& ret, bool async) {
  // The callback is passed as an untyped pointer, so the row for this code must turn it back into
  // exactly the type of ret.lpFunction.
  const FrameRequest request{"CICatalog::creatMultiCatalog", EN_CATALOG_CREATEMULTICATALOG, MultiDocument(param)};
  return CatalogFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr), ret,
                             &ParseCreatMultiCatalog);
}

int CICatalog::UpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret, bool async) {
  const FrameRequest request{"CICatalog::UpdateCatalogInfo", EN_CATALOG_UPDATE, UpdateDocument(param),
                             param.bIgnoreEvent};
  return CatalogFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), ret.pUserData),
                             ret, &ParseUpdateCatalogInfoRet);
}

int CICatalog::delCatalogContent(const DELCATALOGPARA& param, DELCATALOGRET& ret, bool async) {
  const FrameRequest request{"CICatalog::delCatalogContent", EN_CATALOG_REMOVE, DeleteDocument(param)};
  // ParseDelCatalog takes no record, so the lambda drops it; a synchronous delete reports through
  // its return value and the reader leaves ret alone.
  return CatalogDeleteFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr),
                                   ret, [](const std::wstring& reply, DELCATALOGRET&) { return ParseDelCatalog(reply); });
}

int CICatalog::QryCtnCtlgCount(const tagQryCtnCtlgCountParam& param, tagQryCtnCtlgCountRet& ret, bool async) {
  const FrameRequest request{
      "CICatalog::QryCtnCtlgCount", EN_CATALOG_QUERY,
      BuildDocument(L"qryCtnCtlgCount", [&](plat::XmlCursor& xml) { xml.AddChildElem(L"msisdn", param.msisdn); })};
  return CatalogFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr), ret,
                             &ParseQryCtnCtlgCountRet);
}

int CICatalog::ParseCreateCatalogRet(const std::wstring& reply, tagCreateCatalogRet& ret) {
  return ReadCatalogReply(reply, "CICatalog::ParseCreateCatalogRet", [&](plat::XmlCursor& xml) {
    // Filled aside and then moved over the old value: a reply without catalogInfo still returns 0
    // and leaves ret.catalogInfo blank, not holding an earlier folder.
    tagCatalogInfo created;
    IntoNextChild(xml, L"catalogInfo", [&](plat::XmlCursor& info) { ParseCatalogInfo(info, created); });
    ret.catalogInfo = std::move(created);
    return 0;
  });
}

int CICatalog::ParseCreatMultiCatalog(const std::wstring& reply, tagCreatMultiCatalogRet& ret) {
  return ReadCatalogReply(reply, "CICatalog::ParseCreatMultiCatalog", [&](plat::XmlCursor& xml) {
    // Nodes are gathered here first, so that a tree refused for its depth returns -50 with ret
    // unchanged.
    std::vector<tagCatalogNode> nodes;
    bool fits = true;
    IntoNextChild(xml, L"creatMultiCatalogRes", [&](plat::XmlCursor& res) {
      IntoNextChild(res, L"ctlgNodeList", [&](plat::XmlCursor& list) {
        ForEachChild(list, L"catalogNode",
                     [&](plat::XmlCursor& item) { fits = fits && ReadCreatedNode(item, nodes.emplace_back(), 0); });
      });
    });
    if (!fits) return -50;
    // Appends to what the list already holds; a caller reusing a record for a second call gets
    // both sets of nodes.
    std::move(nodes.begin(), nodes.end(), std::back_inserter(ret.ctlgNodeList));
    return 0;
  });
}

int CICatalog::ParseUpdateCatalogInfoRet(const std::wstring& reply, tagUpdateCatalogInfoRet& ret) {
  return ReadCatalogReply(reply, "CICatalog::ParseUpdateCatalogInfoRet", [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"updateCatalogInfoRes", [&](plat::XmlCursor& res) {
      // Clearing first keeps a reused record from showing old texts when one element is missing.
      // This happens only inside updateCatalogInfoRes; without that element both texts stay as
      // they were and the result is still 0.
      ret.dirEtag.clear();
      ret.catalogName.clear();
      NextChildText(res, L"dirEtag", &ret.dirEtag);
      NextChildText(res, L"catalogName", &ret.catalogName);
    });
    return 0;
  });
}

int CICatalog::ParseDelCatalog(const std::wstring& reply) {
  // The result code is the whole answer, so an accepted envelope has nothing more to read.
  return ReadCatalogReply(reply, "CICatalog::ParseDelCatalog", [](plat::XmlCursor&) { return 0; });
}

int CICatalog::ParseQryCtnCtlgCountRet(const std::wstring& reply, tagQryCtnCtlgCountRet& ret) {
  return ReadCatalogReply(reply, "CICatalog::ParseQryCtnCtlgCountRet", [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"userCtnCtlg", [&](plat::XmlCursor& counts) {
      // Without userCtnCtlg neither count is written although the result is 0, so a synchronous
      // caller who must notice that sets the counts to a known value beforehand.
      NextChildInt(counts, L"ctnCount", &ret.ctnCount);
      NextChildInt(counts, L"ctlgCount", &ret.ctlgCount);
    });
    return 0;
  });
}

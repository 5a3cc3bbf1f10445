/*
 * Builds the XML request of each share operation and posts it through one CRequestFrame shared by
 * the whole class. A public method writes its document with BuildDocument, then passes it to Send
 * with its callback code, the caller's record and the reader that decodes the reply. The same
 * readers are entered in the dispatch table under the same codes when the program's static objects
 * are initialised, so synchronous and asynchronous replies are decoded alike. InitIShare must have
 * filled the frame with the session before an operation can be sent.
 */
#include "server/src/share/IShare.h"

#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/log/Log.h"
#include "server/src/share/ShareFrame.h"

namespace {

constexpr wchar_t kSharePath[] = L"/devapp/oxel_share.IShare";
// Passed to Send by getCatalogInfos alone; the other operations leave the path out and so use
// kSharePath, which the frame was built with.
constexpr wchar_t kCatalogPath[] = L"/devapp/oxel_nd.ICatalog";
// Sent by getShareList when the request leaves shrType empty.
constexpr wchar_t kDefaultShareType[] = L"21";
// Fits the RequestCallbackWithUserData type of the operations below: the user data stands in the
// record and is also an argument. A callback type without that argument needs another row form.
constexpr RowForm kBoth{.userData = UserData::Both};

// The constant exists only so that the call runs during static initialisation; its value is not
// read here. The same holds for kRows.
const bool kHooked = CAasServiceInits::Hook(AasService::Share, &CIShare::InitIShare);
// Each code and reader pair must agree with the pair its operation gives to Send. For example,
// EN_SHARE_INVITESHARE stands with ParseInviteShare both here and in inviteShare; changing one
// place alone makes the blocking and the callback form read the reply differently.
const bool kRows = CDispatchTable::AddRows({
    {EN_SHARE_INVITESHARE, RecordRow<kBoth>(&CIShare::ParseInviteShare)},
    {EN_SHARE_CANCELSHARE, RecordRow<kBoth>(&CIShare::ParseCancelShare)},
    {EN_SHARE_GETSHARELIST, RecordRow<kBoth>(&CIShare::ParseGetShareList)},
    {EN_SHARE_GETSHAREINFO, RecordRow<kBoth>(&CIShare::ParseGetShareInfo)},
    {EN_SHARE_LEAVESHARE, RecordRow<kBoth>(&CIShare::ParseleaveShare)},
    {EN_SHARE_REPLYSHARE, RecordRow<kBoth>(&CIShare::ParseReplyShare)},
    {EN_SHARE_GETCATALOGINFOS, RecordRow<kBoth>(&CIShare::ParseGetCatalogInfos)},
});

void AddSharee(plat::XmlCursor& xml, const tagShareeInfo& info) {
  xml.AddChildElem(L"shareeInfo");
  xml.IntoElem();
  // "readStus" is the spelling on the wire, and ReadSharee looks for the same one. The requests of
  // getShareList and replyShare use "readStatus" instead, so the two must not be unified.
  AddChildren(xml, {{L"sharee", info.sharee},
                    {L"role", info.role},
                    {L"status", info.status},
                    {L"readStus", info.readStus},
                    {L"oprType", info.oprType}});
  // Steps back to the list element, so that the next sharee becomes a sibling and is not nested in
  // this one.
  xml.OutOfElem();
}

// One object as itemName holding "objID" and "objType"; its name is never sent.
auto ObjectWriter(const wchar_t* itemName) {
  // Captures the pointer and not the text, so itemName must outlive the returned writer. The
  // callers pass string literals, which do.
  return [itemName](plat::XmlCursor& xml, const tagShareRscID& object) {
    xml.AddChildElem(itemName);
    xml.IntoElem();
    AddChildren(xml, {{L"objID", object.objID}, {L"objType", object.objType}});
    xml.OutOfElem();
  };
}

// "pageToken" with the page's order and bounds.
void AddPageToken(plat::XmlCursor& xml, const std::wstring& order, const std::wstring& orderField,
                  const std::wstring& start, const std::wstring& end) {
  xml.AddChildElem(L"pageToken");
  xml.IntoElem();
  AddChildren(xml, {{L"order", order}, {L"orderField", orderField}, {L"startRange", start}, {L"endRange", end}});
  xml.OutOfElem();
}

// Shared by leaveShare and replyShare, which name folders and files in the same two lists.
void AddIdLists(plat::XmlCursor& xml, const std::vector<std::wstring>& catalogs,
                const std::vector<std::wstring>& contents) {
  AddShareTextList(xml, L"catalogIDList", L"String", catalogs);
  AddShareTextList(xml, L"contentIDList", L"String", contents);
}

// One request on the class's path, or on path when given.
template <class Ret, class Callback>
int Send(const CRequestFrame& frame, const char* operation, EN_CALLBACK code, std::wstring document, Ret& ret,
         Callback callback, void* userData, int (*reader)(const std::wstring&, Ret&),
         const wchar_t* path = nullptr) {
  // A null path leaves the frame's own path in force. The callback loses its type in the cast to
  // void*, so the table row filed under code must restore exactly the signature it had; Callback
  // is a separate template parameter, and nothing here checks it against Ret. The signatures of
  // the public methods keep the two together.
  return frame.Call({operation, code, std::move(document), false, path},
                    CallForm::Callback(reinterpret_cast<void*>(callback), userData), ret, reader);
}

}  // namespace

CRequestFrame& CIShare::Frame() {
  // Built on the first call, whichever method makes it, so it does not depend on the
  // initialisation order of other source files. Every operation then shares this one frame and its
  // session.
  static CRequestFrame frame(ShareFrameForm("CIShare", kSharePath, kXmlDeclUtf8));
  return frame;
}

void CIShare::InitIShare(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                         const std::wstring& deviceId, const std::wstring& sessionId) {
  QS_LOG(LOG_INFO, "CIShare::InitIShare", L"user[%s] url[%s]", user, baseUrl);
  // The channel header and the user agent are fetched from CAas here, at the time of the call, and
  // not when an operation is sent.
  Frame().Init({user, baseUrl, token, deviceId, sessionId}, {CAas::GetChannelSrcHeader(), CAas::GetUserAgent()});
}

int CIShare::inviteShare(const tagInviteShareReq& req, tagInviteShareRet& ret,
                         RequestCallbackWithUserData<tagInviteShareRet> callback, void* userData) {
  // The lambda reads req by reference, but only while the document is being built. Send receives
  // finished text, so an asynchronous request no longer needs req after the method returns.
  std::wstring document = BuildDocument(L"inviteShare", L"inviteShareReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"inviteInfo");
    xml.IntoElem();
    xml.AddChildElem(L"sharer", req.sharer);
    AddChildList(xml, L"shareeInfoList", req.shareeInfoList, &AddSharee);
    AddChildList(xml, L"sharingRscList", req.sharingRscList, ObjectWriter(L"dirFileID"));
    // Closes inviteInfo first, because ntfType belongs beside it and not inside it.
    xml.OutOfElem();
    xml.AddChildElem(L"ntfType", req.ntfType);
  });
  return Send(Frame(), "CIShare::inviteShare", EN_SHARE_INVITESHARE, std::move(document), ret, callback, userData,
              &ParseInviteShare);
}

int CIShare::cancelShare(const tagCancelShareReq& req, tagCancelShareRet& ret,
                         RequestCallbackWithUserData<tagCancelShareRet> callback, void* userData) {
  std::wstring document = BuildDocument(L"cancelShare", L"cancelShareReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"sharer", req.sharer);
    // Calls the writer directly, since there is one object and no list around it. The empty third
    // field is the name, which the writer ignores: objID "7" and objType "1" give a sharingRscID
    // holding just those two children.
    ObjectWriter(L"sharingRscID")(xml, {req.objID, req.objType, L""});
  });
  return Send(Frame(), "CIShare::cancelShare", EN_SHARE_CANCELSHARE, std::move(document), ret, callback, userData,
              &ParseCancelShare);
}

int CIShare::getShareList(const tagGetShareListReq& req, tagGetShareListRsp& ret,
                          RequestCallbackWithUserData<tagGetShareListRsp> callback, void* userData) {
  std::wstring document = BuildDocument(L"getShareList", L"getShareListReq", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", req.account}, {L"sndRcv", req.sndRcv}});
    AddPageToken(xml, req.order, req.orderField, req.startRange, req.endRange);
    AddChildren(xml, {{L"status", req.status}, {L"readStatus", req.readStatus}, {L"retrievalItem", req.retrievalItem}});
    // Only an empty shrType is replaced; any other text goes out unchanged.
    xml.AddChildElem(L"shrType", req.shrType.empty() ? std::wstring(kDefaultShareType) : req.shrType);
  });
  return Send(Frame(), "CIShare::getShareList", EN_SHARE_GETSHARELIST, std::move(document), ret, callback, userData,
              &ParseGetShareList);
}

int CIShare::getShareInfo(const tagGetShareInfoReq& req, tagGetShareInfoRsp& ret,
                          RequestCallbackWithUserData<tagGetShareInfoRsp> callback, void* userData) {
  std::wstring document = BuildDocument(L"getShareInfo", L"getShareInfoReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", req.account);
    // Writes one shareRscID element per requested object, in the order of the list.
    AddChildList(xml, L"shareRscIDList", req.shareRscIDList, ObjectWriter(L"shareRscID"));
  });
  return Send(Frame(), "CIShare::getShareInfo", EN_SHARE_GETSHAREINFO, std::move(document), ret, callback, userData,
              &ParseGetShareInfo);
}

int CIShare::leaveShare(const tagLeaveShareReq& req, tagLeaveShareRsp& ret,
                        RequestCallbackWithUserData<tagLeaveShareRsp> callback, void* userData) {
  std::wstring document = BuildDocument(L"leaveShare", L"leaveShareReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", req.account);
    AddIdLists(xml, req.catalogIDList, req.contentIDList);
  });
  return Send(Frame(), "CIShare::leaveShare", EN_SHARE_LEAVESHARE, std::move(document), ret, callback, userData,
              &ParseleaveShare);
}

int CIShare::replyShare(const tagReplyShareReq& req, tagReplyShareRsp& ret,
                        RequestCallbackWithUserData<tagReplyShareRsp> callback, void* userData) {
  std::wstring document = BuildDocument(L"replyShare", L"replyShareReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", req.account);
    AddIdLists(xml, req.catalogIDList, req.contentIDList);
    AddChildren(xml, {{L"readStatus", req.readStatus}, {L"status", req.status}, {L"replyAllFlag", req.replyAllFlag}});
  });
  return Send(Frame(), "CIShare::replyShare", EN_SHARE_REPLYSHARE, std::move(document), ret, callback, userData,
              &ParseReplyShare);
}

int CIShare::getCatalogInfos(const tagGetCatalogInfosReq& req, tagGetCatalogInfosRes& ret,
                             RequestCallbackWithUserData<tagGetCatalogInfosRes> callback, void* userData) {
  // The document is built like those of the share operations; what sets this call apart is the
  // last argument of Send.
  std::wstring document = BuildDocument(L"getCatalogInfos", L"getCatalogInfosReq", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", req.account}, {L"ctlgID", req.ctlgID}});
    AddPageToken(xml, req.order, req.orderField, req.startRange, req.endRange);
  });
  // The folder listing of a share goes to the catalogue service on the same session.
  return Send(Frame(), "CIShare::getCatalogInfos", EN_SHARE_GETCATALOGINFOS, std::move(document), ret, callback,
              userData, &ParseGetCatalogInfos, kCatalogPath);
}

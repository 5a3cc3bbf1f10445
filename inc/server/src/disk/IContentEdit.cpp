/*
 * Sends the operations that change files: updates, version management, deletion, links, copies to
 * the disk and virus clearing. Each one builds its document with a helper above and passes it on
 * with its reader. Those with an asynchronous form use ContentFrame().Call with an operation code,
 * the others CallContentBodyOnly with kSyncOnly. The readers work inside ReadContentReply, whose
 * second argument is the result for a reply without a "result" element. The two reply adapters at
 * the end read an asynchronous reply into a fresh record and pass that to the callback.
 */
#include "server/src/disk/ContentFrame.h"
#include "server/src/disk/IContent.h"
#include "server/src/log/Log.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/disk/ServiceXml.h"

namespace {

std::wstring UpdateDocument(const tagUpdateContentInfoParam& p) {
  return BuildDocument(L"updateContentInfo", [&](plat::XmlCursor& xml) {
    // The name goes out exactly as given, extension included, unlike in the multi-file update,
    // which cuts it with NameStem.
    AddChildren(xml, {{L"MSISDN ", p.MSISDN}, {L"contentID", p.contentID}, {L"contentName", p.contentName},
                      {L"Desc", p.Desc}});
    AddTextList(xml, L"tagList", L"tag", p.tagList);
    AddChildIfAny(xml, L"path", p.path);
  });
}

// The file name up to its last ".", or whole without one.
std::wstring NameStem(const std::wstring& name) { return name.substr(0, name.rfind(L'.')); }

void AddUpdateEntry(plat::XmlCursor& xml, const tagUpdtCntntInfo& entry) {
  xml.AddChildElem(L"updtCntntInfo");
  // Makes the new element the parent of what follows. It has to be paired with OutOfElem below, or
  // the next entry would be nested inside this one.
  xml.IntoElem();
  // "report.v2.docx" is sent as "report.v2". Without a dot, rfind gives npos and substr copies the
  // whole name. A name whose only dot comes first, such as ".profile", is sent empty.
  AddChildren(xml, {{L"contentID", entry.contentID}, {L"contentName", NameStem(entry.contentName)},
                    {L"desc", entry.desc}});
  AddTextList(xml, L"tagList", L"tag", entry.tagList);
  xml.OutOfElem();
}

std::wstring MultiDocument(const tagUpdateMultiContentInfoParam& p) {
  return BuildDocument(L"updateMultiContentInfo", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", p.account);
    // AddUpdateEntry writes one updtCntntInfo element per entry, so each file carries its own tag
    // list.
    AddChildList(xml, L"updtCntntInfoSet", p.updtCntntInfoSet, &AddUpdateEntry);
  });
}

void AddVersion(plat::XmlCursor& xml, const tagContentInfo& file) {
  xml.AddChildElem(L"liteFileVerInfo");
  xml.IntoElem();
  // Of the whole file record only the id and the version are sent, so a caller needs to fill in
  // just these two.
  AddChildren(xml, {{L"contentID", file.contentID}, {L"fileVersion", file.fileVersion}});
  xml.OutOfElem();
}

std::wstring VersionsDocument(const tagMgtFileVersionParam& p) {
  return BuildDocument(L"mgtFileVer", L"mgtFileVerReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", p.account);
    AddChildList(xml, L"liteFileVerInfoList", p.liteFileVerInfoList, &AddVersion);
    xml.AddChildElem(L"opr", p.opr);
  });
}

std::wstring DeleteDocument(const tagDelCatalogContentParam& p) {
  return BuildDocument(L"delCatalogContent", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"ownerMSISDN ", p.ownerMSISDN);
    // Folders, files and URLs go in separate lists, so one request can name all three kinds.
    AddTextList(xml, L"catalogIDs", L"ID", p.catalogIDs);
    AddTextList(xml, L"contentIDs", L"ID", p.contentIDs);
    AddTextList(xml, L"contentURLs", L"URL", p.contentURLs);
  });
}

std::wstring LinkDocument(const tagAddLinkParam& p) {
  return BuildDocument(L"addLink", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"MSISDN ", p.MSISDN}, {L"catalogID", p.catalogID}});
    AddTextList(xml, L"contentIDs", L"ID", p.contentIDs);
    // Written in a second call so that the contentIDs list stands between catalogID and these two
    // elements.
    AddChildren(xml, {{L"entryShareCatalogID", p.entryShareCatalogID}, {L"entryType", p.entryType}});
  });
}

std::wstring ToDiskDocument(const tagDownloadToDiskParam& p) {
  return BuildDocument(L"downloadToDisk", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"MSISDN", p.MSISDN);
    AddTextList(xml, L"ctnIDs", L"id", p.ctnIDs);
    AddChildren(xml, {{L"ctlgID", p.ctlgID}, {L"entryID", p.entryID}});
  });
}

// The next "name" into *text, or a warning record naming what is missing.
void NextOrWarn(plat::XmlCursor& xml, const wchar_t* name, std::wstring* text, const wchar_t* missing) {
  // When the element is missing, *text keeps its old value and the read goes on; the log record is
  // the only sign of it.
  if (!NextChildText(xml, name, text)) QS_LOG(LOG_WARN, "CIContent::ParseUpdateContentInfo", L"%s", missing);
}

// For replies that carry nothing but a result code. The record is taken only to fit the readers'
// common shape and is not written to.
template <class Ret>
int CodeOnly(const std::wstring& reply, Ret&) {
  return ReadContentReply(reply, kContentSyncMissing, [](plat::XmlCursor&) { return 0; });
}

}  // namespace

int CIContent::UpdateContentInfo(const tagUpdateContentInfoParam& param, tagUpdateContentInfoRet& ret, bool async,
                                 void* userData) {
  const FrameRequest request{"CIContent::UpdateContentInfo", EN_CONTENT_UPDATE_FILE_INFO, UpdateDocument(param),
                             param.bIgnoreEvent};
  // The callback comes from the record and the user data from the argument, so ret.lpFunction has
  // to be set before an asynchronous call.
  return ContentFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), userData), ret,
                             &ParseUpdateContentInfo);
}

int CIContent::UpdateMultiContentInfo(const tagUpdateMultiContentInfoParam& param, tagUpdateMultiContentInfoRet& ret,
                                      bool async) {
  const FrameRequest request{"CIContent::UpdateMultiContentInfo", EN_CONTENT_UPDATE_MULTI_FILE_INFO,
                             MultiDocument(param)};
  // No user data is passed, because this operation's callback does not receive any.
  return ContentFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr), ret,
                             &ParseUpdateMultiContentInfoRet);
}

int CIContent::mgtFileVerInfo(const tagMgtFileVersionParam& param, RequestCallback<tagBaseRet> callback, bool async,
                              void* userData) {
  // Checked before the document is built, so that this operation answers -1 before init; left to
  // the frame, the result would be -2.
  if (ContentNotInit("CIContent::mgtFileVerInfo")) return -1;
  const FrameRequest request{"CIContent::mgtFileVerInfo", EN_CONTENT_MGT_FILE_VERSION_INFO, VersionsDocument(param)};
  tagBaseRet head;
  // Call expects a reader that takes the reply and a record, but ParseMgtFileVarInfo takes the
  // reply alone. The lambda bridges the two, and head is only there to fill the record's place.
  return ContentFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(callback), userData), head,
                             [](const std::wstring& reply, tagBaseRet&) { return ParseMgtFileVarInfo(reply); });
}

int CIContent::DelCatalogContent(const tagDelCatalogContentParam& param, tagDelCatalogContentRet& ret, bool) {
  // kSyncOnly stands where the other requests have an operation code, since no callback is ever
  // filed for this call.
  const FrameRequest request{"CIContent::DelCatalogContent", kSyncOnly, DeleteDocument(param), param.bIgnoreEvent};
  return CallContentBodyOnly(request, ret, &ParseDelCatalogContentRet);
}

int CIContent::AddLink(const tagAddLinkParam& param, tagAddLinkRet& ret, bool) {
  return CallContentBodyOnly({"CIContent::AddLink", kSyncOnly, LinkDocument(param)}, ret, &ParseAddLink);
}

int CIContent::DownloadToDisk(const tagDownloadToDiskParam& param, tagDownloadToDiskRet& ret, bool) {
  // Same early check as in mgtFileVerInfo, giving -1 instead of the frame's -2.
  if (ContentNotInit("CIContent::DownloadToDisk")) return -1;
  return CallContentBodyOnly({"CIContent::DownloadToDisk", kSyncOnly, ToDiskDocument(param)}, ret,
                             &ParseDownloadToDisk);
}

int CIContent::ClearVirus(const tagClearVirusParam& param, tagClearVirusRet& ret, bool) {
  const FrameRequest request{"CIContent::ClearVirus", kSyncOnly,
                             BuildDocument(L"clearVirus", [&](plat::XmlCursor& xml) {
                               AddChildren(xml, {{L"userMSISDN", param.userMSISDN}, {L"contentID", param.contentID}});
                             })};
  return CallContentBodyOnly(request, ret, &ParseClearVirus);
}

int CIContent::ParseUpdateContentInfo(const std::wstring& reply, tagUpdateContentInfoRet& ret) {
  return ReadContentReply(reply, kContentAsyncMissing, [&](plat::XmlCursor& xml) {
    // When updateContentInfoRes is missing, the block is not run at all: no warning is logged, ret
    // stays unchanged and the result is still 0.
    IntoNextChild(xml, L"updateContentInfoRes", [&](plat::XmlCursor& res) {
      NextOrWarn(res, L"contentName", &ret.contentName, L"no contentName in updateContentInfoRes");
      NextOrWarn(res, L"fileEtag", &ret.fileEtag, L"no etag in updateContentInfoRes");
      NextOrWarn(res, L"contentName", &ret.contentName, L"no contentName in updateContentInfoRes");
    });
    return 0;
  });
}

int CIContent::ParseUpdateMultiContentInfoRet(const std::wstring& reply, tagUpdateMultiContentInfoRet& ret) {
  // The -1 is the result for a reply without a "result" element; the single-file reader passes
  // kContentAsyncMissing there.
  return ReadContentReply(reply, -1, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"updateMultiContentInfoRes", [&](plat::XmlCursor& res) {
      IntoNextChild(res, L"liteContentInfoList", [&](plat::XmlCursor& list) {
        ForEachChild(list, L"liteContentInfo", [&](plat::XmlCursor& item) {
          // Entries are added behind those the list already has. The two values have to follow the
          // member order of the entry type, while their order in the reply is free.
          ret.liteContentInfoList.push_back({FirstChildText(item, L"contentID"), FirstChildText(item, L"fileVersion")});
        });
      });
    });
    return 0;
  });
}

int CIContent::ParseMgtFileVarInfo(std::wstring reply) {
  const int result = ReadContentReply(reply, kContentAsyncMissing, [](plat::XmlCursor&) { return 0; });
  // Folds each failure into one value: a server code of 7 and a reply that could not be read both
  // come out as -50, so the caller cannot tell them apart. The server's own code is lost here.
  return result == 0 ? 0 : -50;
}

int CIContent::ParseDelCatalogContentRet(const std::wstring& reply, tagDelCatalogContentRet& ret) {
  return CodeOnly(reply, ret);
}

int CIContent::ParseAddLink(const std::wstring& reply, tagAddLinkRet& ret) { return CodeOnly(reply, ret); }

int CIContent::ParseDownloadToDisk(const std::wstring& reply, tagDownloadToDiskRet& ret) {
  return CodeOnly(reply, ret);
}

int CIContent::ParseClearVirus(const std::wstring& reply, tagClearVirusRet& ret) {
  return ReadContentReply(reply, kContentSyncMissing, [&](plat::XmlCursor& xml) {
    // The value arrives in an element named "int". Without it ret.result keeps its old value, and
    // the reader still returns 0.
    NextChildText(xml, L"int", &ret.result);
    return 0;
  });
}

void CIContent::UpdateContentInfoCallBack(const std::wstring& reply, int status, void* callback, void* userData) {
  tagUpdateContentInfoRet ret;
  // The callback type has no user data argument, so the pointer travels inside the record. It is
  // set before the read, so it is there on failure too.
  ret.pUserData = userData;
  // The reply is read only after a successful exchange. With status 0 the callback gets the
  // reader's result; with status -7 it gets -7 and a record in which only pUserData has been set.
  const int result = status == 0 ? ParseUpdateContentInfo(reply, ret) : status;
  // The cast has to name the same function type the caller filed as lpFunction; calling through a
  // different type is undefined behaviour. ret lives on this stack frame, so a callback that needs
  // the data later has to copy it.
  if (callback != nullptr) reinterpret_cast<void (*)(int, tagUpdateContentInfoRet*)>(callback)(result, &ret);
}

void CIContent::UpdateMultiContentInfoCallback(const std::wstring& reply, int status, void* callback) {
  // There is no user data to store in the record here, so the shared template does the whole
  // delivery.
  DeliverContentReply<tagUpdateMultiContentInfoRet>(reply, status, callback, &ParseUpdateMultiContentInfoRet);
}

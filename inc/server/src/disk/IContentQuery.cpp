/*
 * Looks up file details, versions, listings, thumbnails and access or save URLs by sending XML
 * requests and reading the replies into result structs. A public method builds its document and
 * passes it on with a matching Parse method. Those that can run asynchronously go through
 * ContentFrame().Call with an event id and a callback, the others through CallContentBodyOnly with
 * kSyncOnly. The CallBack methods at the end use the same parsers, so a delivered reply is read
 * just like a direct one. The parsers move one cursor forward through the reply, so their reads
 * must follow its element order.
 */
#include <iterator>

#include "server/src/disk/ContentFrame.h"
#include "server/src/disk/IContent.h"
#include "server/src/disk/ServiceXml.h"
#include "text/NumberText.h"

namespace {

// The three identifying texts are always sent, empty or not, whereas path appears only when the
// caller gave one.
std::wstring InfoDocument(const tagGetContentInfoParam& p) {
  return BuildDocument(L"getContentInfo", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"ContentID", p.contentID}, {L"entryShareCatalogID", p.entryShareCatalogID},
                      {L"ownerMSISDN ", p.ownerMSISDN}});
    AddChildIfAny(xml, L"path", p.path);
  });
}

// The children sit in a getFileVerInfoReq element under the root, unlike in InfoDocument. The same
// parameter type is used, but ownerMSISDN goes out as account and entryShareCatalogID is not sent.
std::wstring VersionsDocument(const tagGetContentInfoParam& p) {
  return BuildDocument(L"getFileVerInfo", L"getFileVerInfoReq", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", p.ownerMSISDN}, {L"contentID", p.contentID}});
    AddChildIfAny(xml, L"path", p.path);
  });
}

// An empty channelList still gives an empty element, while an empty tag gives none at all, so the
// two kinds of child are not interchangeable.
std::wstring ByTypeDocument(const tagGetContentInfosByTypeParam& p) {
  return BuildDocument(L"getContentInfosByType", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"userMSISDN ", p.userMSISDN}, {L"isSumnum", p.isSumnum}, {L"contentType", p.contentType},
                      {L"contentSortType", p.contentSortType}, {L"sortDirection", p.sortDirection},
                      {L"startNumber", p.startNumber}, {L"endNumber", p.endNumber}, {L"channelList", p.channelList}});
    AddChildIfAny(xml, L"tag", p.tag);
  });
}

// Differs from ByTypeDocument in the name of the account element and in the added contentSuffix,
// which stands between the type and the sort fields.
std::wstring BySuffixDocument(const tagGetAllContentInfosBySuffixParam& p) {
  return BuildDocument(L"getAllContentInfosBySuffix", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"MSISDN ", p.MSISDN}, {L"isSumnum", p.isSumnum}, {L"contentType", p.contentType},
                      {L"contentSuffix", p.contentSuffix}, {L"contentSortType", p.contentSortType},
                      {L"sortDirection", p.sortDirection}, {L"startNumber", p.startNumber},
                      {L"endNumber", p.endNumber}, {L"channelList", p.channelList}});
    AddChildIfAny(xml, L"tag", p.tag);
  });
}

// The picture sizes and the four texts that end both thumbnail requests.
template <class Param>
void AddThumbnailForm(plat::XmlCursor& xml, const Param& p) {
  // This element is called array, as is the list of content ids in MultiThumbnailDocument; only
  // the item name and the position tell the two apart.
  AddTextList(xml, L"array", L"picSize", p.picSize);
  AddChildren(xml, {{L"cutType", p.cutType}, {L"filterType", p.filterType}, {L"suffix", p.suffix},
                    {L"needType", p.needType}});
}

// Two sibling array elements are written, first the contentid items and then the picSize items.
// With three ids and two sizes, the first has length 3 and the second length 2. Swapping the calls
// would swap the lists for a reader that goes by position.
std::wstring MultiThumbnailDocument(const tagGetMutiCtnThbnlURLsParam& p) {
  return BuildDocument(L"getMutiCtnThbnlURLs", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"msisdn", p.msisdn);
    AddTextList(xml, L"array", L"contentid", p.contentIDs);
    AddThumbnailForm(xml, p);
  });
}

// A single id is a plain child here, so the picSize list is the only array in this request.
std::wstring ThumbnailDocument(const tagGetThbnlURLParam& p) {
  return BuildDocument(L"getThbnlURL", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"msisdn", p.msisdn}, {L"contentID", p.contentID}});
    AddThumbnailForm(xml, p);
  });
}

// The cursor must already be inside the list element. Files are appended, so entries that the
// vector held before stay in front.
void ReadFileList(plat::XmlCursor& xml, std::vector<tagContentInfo>& files) {
  ForEachChild(xml, L"contentInfo", [&](plat::XmlCursor& item) {
    CIContent::ParseContentInfo(item, files.emplace_back());
  });
}

// Paired by index with kOutAccessElements: entry 10 is contentSize in both and entry 11 is
// originURL. A field has to be added to both tables at the same place, or texts end up in the
// wrong members.
constexpr std::wstring tagGetCtnOutAccessInfoRet::*kOutAccessMembers[] = {
    &tagGetCtnOutAccessInfoRet::contentID,    &tagGetCtnOutAccessInfoRet::contentName,
    &tagGetCtnOutAccessInfoRet::contentType,  &tagGetCtnOutAccessInfoRet::thumbnailURL,
    &tagGetCtnOutAccessInfoRet::bigthumbnailURL, &tagGetCtnOutAccessInfoRet::presentURL,
    &tagGetCtnOutAccessInfoRet::updateTime,   &tagGetCtnOutAccessInfoRet::ownerUserID,
    &tagGetCtnOutAccessInfoRet::openType,     &tagGetCtnOutAccessInfoRet::auditResult,
    &tagGetCtnOutAccessInfoRet::contentSize,  &tagGetCtnOutAccessInfoRet::originURL,
};

// The order is also the order of the search in the reply, because the names are looked up one
// after another with NextChildText. The length of this table bounds that loop, so
// kOutAccessMembers must not be shorter.
constexpr const wchar_t* kOutAccessElements[] = {
    L"contentID",  L"contentName", L"contentType", L"thumbnailURL", L"bigthumbnailURL", L"presentURL",
    L"updateTime", L"ownerUserID", L"openType",    L"auditResult",  L"contentSize",     L"originURL",
};

}  // namespace

// ret is also an input: lpFunction and pUserData are read from it when the call is set up, so the
// caller must fill them in beforehand for an asynchronous call. This request also passes on
// bIgnoreEvent, which the other requests here do not.
int CIContent::GetContentInfo(const tagGetContentInfoParam& param, tagGetContentInfoRet& ret, bool async) {
  const FrameRequest request{"CIContent::GetContentInfo", EN_CONTENT_GET_FILE_INFO, InfoDocument(param),
                             param.bIgnoreEvent};
  return ContentFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), ret.pUserData),
                             ret, &ParseGetContentInfoRet);
}

// The result is a bare vector with no room for a callback, so the callback and its user data come
// as arguments instead of from the result struct.
int CIContent::getFileVerInfo(const tagGetContentInfoParam& param, std::vector<tagGetContentInfoRet>& list,
                              FileVerCallback callback, bool async, void* userData) {
  // Checked before the document is built; on this path the method returns -1 with list untouched
  // and no request made.
  if (ContentNotInit("CIContent::getFileVerInfo")) return -1;
  const FrameRequest request{"CIContent::getFileVerInfo", EN_CONTENT_GET_FILE_VERSION_INFO, VersionsDocument(param)};
  return ContentFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(callback), userData), list,
                             &ParseFileVarInfo);
}

int CIContent::GetContentInfosByType(const tagGetContentInfosByTypeParam& param, tagGetContentInfosByTypeRet& ret,
                                     bool async) {
  const FrameRequest request{"CIContent::GetContentInfosByType", EN_CONTENT_GET_FILE_BY_TYPE, ByTypeDocument(param)};
  // The callback is taken from ret.lpFunction, and nullptr stands in the place of user data, since
  // this kind of call carries none.
  return ContentFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr), ret,
                             &ParseGetContentInfosByType);
}

int CIContent::GetAllContentInfosBySuffix(const tagGetAllContentInfosBySuffixParam& param,
                                          tagGetAllContentInfosBySuffixRet& ret, bool async) {
  const FrameRequest request{"CIContent::GetAllContentInfosBySuffix", EN_CONTENT_GET_FILE_BY_SUFFIX,
                             BySuffixDocument(param)};
  return ContentFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr), ret,
                             &ParseGetAllContentInfosBySuffix);
}

// Has no document helper of its own: BuildDocument runs the lambda at once, so capturing param by
// reference is enough.
int CIContent::GetCntNumGroupBySuffix(const tagGetCntNumGroupBySuffixParam& param, tagGetCntNumGroupBySuffixRet& ret,
                                      bool async) {
  const FrameRequest request{"CIContent::GetCntNumGroupBySuffix", EN_CALLBACK_GETCNTNUMGROUPBYSUFFIX,
                             BuildDocument(L"getCntNumGroupBySuffix", [&](plat::XmlCursor& xml) {
                               AddChildren(xml, {{L"account", param.account}, {L"contentID", param.contentID}});
                             })};
  return ContentFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr), ret,
                             &ParseGetCntNumGroupBySuffixRet);
}

int CIContent::GetMutiCtnThbnlURLs(const tagGetMutiCtnThbnlURLsParam& param, tagGetMutiCtnThbnlURLsRet& ret,
                                   bool async) {
  const FrameRequest request{"CIContent::GetMutiCtnThbnlURLs", EN_CONTENT_GET_THUMBNAIL, MultiThumbnailDocument(param)};
  // The cast to void* drops the callback's type, so the compiler cannot check that the function
  // set in ret suits this result struct.
  return ContentFrame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr), ret,
                             &ParseGetMutiCtnThbnlURLs);
}

// The unnamed bool is ignored and the call stays synchronous, unlike GetMutiCtnThbnlURLs, which
// honours its flag.
int CIContent::GetThbnlURL(const tagGetThbnlURLParam& param, tagGetThbnlURLRet& ret, bool) {
  const FrameRequest request{"CIContent::GetThbnlURL", kSyncOnly, ThumbnailDocument(param)};
  return CallContentBodyOnly(request, ret, &ParseGetThbnlURL);
}

int CIContent::GetCtnOutAccessInfo(const tagGetCtnOutAccessInfoParam& param, tagGetCtnOutAccessInfoRet& ret) {
  // The account comes from the frame's current user, not from param, so a caller cannot choose
  // another one here.
  const std::wstring user = ContentFrame().User();
  const FrameRequest request{"CIContent::GetCtnOutAccessInfo", kSyncOnly,
                             BuildDocument(L"getCtnOutAccessInfo", [&](plat::XmlCursor& xml) {
                               xml.AddChildElem(L"MSISDN ", user);
                               AddTextList(xml, L"contentIDs", L"ID", param.contentIDs);
                             })};
  return CallContentBodyOnly(request, ret, &ParseGetCtnOutAccessInfoRet);
}

int CIContent::GetSaveUrl(const tagGetSaveUrlParam& param, tagGetSaveUrlRet& ret, bool) {
  const FrameRequest request{"CIContent::GetSaveUrl", kSyncOnly,
                             BuildDocument(L"getSaveUrl", [&](plat::XmlCursor& xml) {
                               AddChildren(xml, {{L"MSISDN ", param.MSISDN}, {L"catalogID", param.catalogID},
                                                 {L"contentID", param.contentID}, {L"contentName", param.contentName}});
                             })};
  return CallContentBodyOnly(request, ret, &ParseGetSaveUrl);
}

// The lambda returns 0 even without a contentInfo element; ret then keeps the values it came with,
// so 0 alone does not prove that details were found.
int CIContent::ParseGetContentInfoRet(const std::wstring& reply, tagGetContentInfoRet& ret) {
  return ReadContentReply(reply, kContentAsyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"contentInfo", [&](plat::XmlCursor& info) { ParseContentInfo(info, ret); });
    return 0;
  });
}

int CIContent::ParseFileVarInfo(std::wstring reply, std::vector<tagGetContentInfoRet>& list) {
  const int result = ReadContentReply(reply, kContentAsyncMissing, [&](plat::XmlCursor& xml) {
    // Unlike the other list readers here, this one empties its list first, so a list can be
    // reused. The clearing happens only when this lambda runs, not at the start of the method.
    list.clear();
    IntoNextChild(xml, L"getFileVerInfoRes", [&](plat::XmlCursor& res) {
      IntoNextChild(res, L"fileVerInfoList", [&](plat::XmlCursor& versions) {
        ForEachChild(versions, L"contentInfo", [&](plat::XmlCursor& item) { ParseContentInfo(item, list.emplace_back()); });
      });
    });
    return 0;
  });
  // Every nonzero result is folded into -50, so a caller cannot tell the reasons apart: a result
  // of 7 comes back as -50, and 0 stays 0.
  return result == 0 ? 0 : -50;
}

int CIContent::ParseGetContentInfosByType(const std::wstring& reply, tagGetContentInfosByTypeRet& ret) {
  return ReadContentReply(reply, kContentAsyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"getDiskResult", [&](plat::XmlCursor& res) {
      // Read before stepping into contentList, because it is a child of getDiskResult and is
      // searched for ahead of the list. It is converted to an integer here, while the suffix
      // listing keeps it as text.
      NextChildInt(res, L"nodeCount", &ret.nodeCount);
      IntoNextChild(res, L"contentList", [&](plat::XmlCursor& list) {
        // The attribute belongs to contentList, which is the main element only inside this lambda.
        // The value is taken as the reply states it, so length="20" gives 20 however many
        // contentInfo items are then read.
        ret.length = WStringToInt(list.GetAttrib(L"length"));
        ReadFileList(list, ret.contentList);
      });
    });
    return 0;
  });
}

int CIContent::ParseGetAllContentInfosBySuffix(const std::wstring& reply, tagGetAllContentInfosBySuffixRet& ret) {
  return ReadContentReply(reply, kContentAsyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"getDiskResult", [&](plat::XmlCursor& res) {
      NextChildText(res, L"nodeCount", &ret.nodeCount);
      IntoNextChild(res, L"contentList", [&](plat::XmlCursor& list) { ReadFileList(list, ret.contentList); });
    });
    return 0;
  });
}

int CIContent::ParseGetCntNumGroupBySuffixRet(const std::wstring& reply, tagGetCntNumGroupBySuffixRet& ret) {
  return ReadContentReply(reply, kContentAsyncMissing, [&](plat::XmlCursor& xml) {
    // The counts arrive as one text in an element named string and are stored whole, without being
    // split or converted.
    NextChildText(xml, L"string", &ret.countText);
    return 0;
  });
}

int CIContent::ParseGetMutiCtnThbnlURLs(const std::wstring& reply, tagGetMutiCtnThbnlURLsRet& ret) {
  return ReadContentReply(reply, kContentAsyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"array", [&](plat::XmlCursor& list) {
      ForEachChild(list, L"thbnlURL", [&](plat::XmlCursor& item) {
        // The reference stays valid while this item is read, because ret.array does not grow again
        // before the next thbnlURL is reached.
        tagThbnlURL& entry = ret.array.emplace_back();
        NextChildText(item, L"contentID", &entry.contentID);
        IntoNextChild(item, L"url", [&](plat::XmlCursor& urls) {
          // Each successful search moves past the item it found, so two items give two entries and
          // the third search ends the loop. An item with empty text still counts and adds an empty
          // string.
          for (std::wstring url; NextChildText(urls, L"item", &url);) entry.url.push_back(url);
        });
      });
    });
    return 0;
  });
}

int CIContent::ParseGetThbnlURL(const std::wstring& reply, tagGetThbnlURLRet& ret) {
  return ReadContentReply(reply, kContentSyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"array", [&](plat::XmlCursor& list) {
      // The items are direct children of array here, with no thbnlURL level between them as in the
      // reply for several files.
      for (std::wstring url; NextChildText(list, L"item", &url);) ret.array.push_back(url);
    });
    return 0;
  });
}

int CIContent::ParseGetCtnOutAccessInfoRet(const std::wstring& reply, tagGetCtnOutAccessInfoRet& ret) {
  return ReadContentReply(reply, kContentSyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"array", [&](plat::XmlCursor& list) {
      IntoNextChild(list, L"contentOutAccInfo", [&](plat::XmlCursor& info) {
        for (std::size_t i = 0; i < std::size(kOutAccessElements); ++i) {
          // Indexes both tables at once; an element that is absent leaves its member unchanged and
          // does not stop the later ones from being found.
          NextChildText(info, kOutAccessElements[i], &(ret.*kOutAccessMembers[i]));
        }
      });
    });
    return 0;
  });
}

// The three texts are searched for in this order, so a contentID placed ahead of saveUrl in the
// reply would not be read.
int CIContent::ParseGetSaveUrl(const std::wstring& reply, tagGetSaveUrlRet& ret) {
  return ReadContentReply(reply, kContentSyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"saveUrlInfo", [&](plat::XmlCursor& info) {
      NextChildText(info, L"saveUrl", &ret.saveUrl);
      NextChildText(info, L"contentID", &ret.contentID);
      NextChildText(info, L"contentName", &ret.contentName);
    });
    return 0;
  });
}

// The template argument, the parser and the function behind callback must belong to the same
// result type, because a void* says nothing about it. This is the one delivery method here that
// hands userData on.
void CIContent::GetContentInfoCallBack(const std::wstring& reply, int status, void* callback, void* userData) {
  DeliverContentReply<tagGetContentInfoRet>(reply, status, callback, &ParseGetContentInfoRet, userData);
}

void CIContent::getContentInfosByTypeCallBack(const std::wstring& reply, int status, void* callback) {
  DeliverContentReply<tagGetContentInfosByTypeRet>(reply, status, callback, &ParseGetContentInfosByType);
}

void CIContent::getAllContentInfosBySuffixCallBack(const std::wstring& reply, int status, void* callback) {
  DeliverContentReply<tagGetAllContentInfosBySuffixRet>(reply, status, callback, &ParseGetAllContentInfosBySuffix);
}

void CIContent::getMutiCtnThbnlURLsCallBack(const std::wstring& reply, int status, void* callback) {
  DeliverContentReply<tagGetMutiCtnThbnlURLsRet>(reply, status, callback, &ParseGetMutiCtnThbnlURLs);
}

/*
 * Holds the shared base of the content operations: the one request frame, its registration at
 * start-up, the session set-up and the reader for a single file entry. InitIContent fills the
 * frame that ContentFrame() returns, and the operations then send through that same frame, so it
 * has to run before them. ParseContentInfo fills an entry from a table of element names and member
 * pointers, then reads the parts that do not fit the table.
 */
#include "server/src/disk/IContent.h"

#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/disk/ContentFrame.h"
#include "server/src/log/Log.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/disk/ServiceXml.h"
#include "text/NumberText.h"

namespace {

// The class's block has its fixed user-agent line right after the content type and no
// Accept line.
const FrameForm kContentForm{"CIContent", L"/devapp/IContent", L"<?xml version='1.0' encoding='UTF-8'?>",
                             {L"Content-Type: text/xml\r\nUser-Agent: OJM 2.0/PC 2.3.0310", false}};

// These two constants exist for the side effect of their initializers, which register the class
// during static initialization. InitIContent is only handed over here, not run. Since the order of
// initialization across source files is not fixed, Hook must not depend on another file's globals
// being ready.
const bool kContentHooked = CAasServiceInits::Hook(AasService::Content, &CIContent::InitIContent);
const bool kContentRows = AddContentRows();

// One row pairs an element name with the member that receives its text; a new text field needs
// just one more row.
struct TextMember {
  const wchar_t* element;
  std::wstring tagContentInfo::*member;
};

// Every text member but the tags and the comment count, looked up from the first child.
constexpr TextMember kTextMembers[] = {
    {L"contentID", &tagContentInfo::contentID},
    {L"contentName", &tagContentInfo::contentName},
    {L"parentCatalogId", &tagContentInfo::parentCatalogId},
    {L"contentSize", &tagContentInfo::contentSize},
    {L"contentDesc", &tagContentInfo::contentDesc},
    {L"contentType", &tagContentInfo::contentType},
    {L"isShared", &tagContentInfo::isShared},
    {L"thumbnailURL", &tagContentInfo::thumbnailURL},
    {L"updateTime", &tagContentInfo::updateTime},
    {L"contentOrigin", &tagContentInfo::contentOrigin},
    {L"safestate", &tagContentInfo::safestate},
    {L"bigthumbnailURL", &tagContentInfo::bigthumbnailURL},
    {L"presentURL", &tagContentInfo::presentURL},
    {L"phyFileID", &tagContentInfo::phyFileID},
    {L"uploadTime", &tagContentInfo::uploadTime},
    {L"shareDoneeCount", &tagContentInfo::shareDoneeCount},
    {L"isFocusContent", &tagContentInfo::isFocusContent},
    {L"ETagOprType", &tagContentInfo::ETagOprType},
    {L"contentSuffix", &tagContentInfo::contentSuffix},
    {L"transferstate", &tagContentInfo::transferstate},
    {L"realContentID", &tagContentInfo::realContentID},
    {L"shareFlag", &tagContentInfo::shareFlag},
    {L"readFlag", &tagContentInfo::readFlag},
    {L"ownerUserId", &tagContentInfo::ownerUserId},
    {L"ownerMSISDN", &tagContentInfo::ownerMSISDN},
    {L"isCancel", &tagContentInfo::isCancel},
    {L"openType", &tagContentInfo::openType},
    {L"storagePlatformId", &tagContentInfo::storagePlatformId},
    {L"auditResult", &tagContentInfo::auditResult},
    {L"channel", &tagContentInfo::channel},
    {L"geoLocFlag", &tagContentInfo::geoLocFlag},
    {L"fileEtag", &tagContentInfo::fileEtag},
    {L"digest", &tagContentInfo::digest},
    {L"tombstoned", &tagContentInfo::tombstoned},
    {L"fileVersion", &tagContentInfo::fileVersion},
    {L"proxyID", &tagContentInfo::proxyID},
    {L"presentLURL", &tagContentInfo::presentLURL},
    {L"presentHURL", &tagContentInfo::presentHURL},
    {L"version", &tagContentInfo::version},
    {L"midthumbnailURL", &tagContentInfo::midthumbnailURL},
    {L"owner", &tagContentInfo::owner},
    {L"modifier", &tagContentInfo::modifier},
    {L"shareType", &tagContentInfo::shareType},
};

// The tags, then the comment count searched after the tag list when there is one.
void ReadTagsAndComments(plat::XmlCursor& xml, tagContentInfo& info) {
  // Earlier lookups may have moved the child position, so the tag search starts again from the
  // first child.
  xml.ResetChildPos();
  IntoNextChild(xml, L"contentTAGList", [&](plat::XmlCursor& list) {
    for (std::wstring tag; NextChildText(list, L"item", &tag);) info.contentTAGList.push_back(tag);
  });
  // Emptied first because NextChildText leaves the old text in place when the element is missing.
  info.commentCount.clear();
  NextChildText(xml, L"commentCount", &info.commentCount);
}

}  // namespace

CRequestFrame& ContentFrame() {
  // Created on the first call and shared by the content operations from then on; the language
  // makes concurrent first callers wait until it is built.
  static CRequestFrame frame(kContentForm);
  return frame;
}

bool ContentNotInit(const char* operation) {
  // True means "stop": the frame has had no Init yet. Callers that test this themselves can return
  // -1 where the frame's own check would give -2.
  if (ContentFrame().IsInit()) return false;
  QS_LOG(LOG_ERROR, operation, L"Not Init!");
  return true;
}

void CIContent::InitIContent(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                             const std::wstring& deviceId, const std::wstring& sessionId) {
  QS_LOG(LOG_INFO, "CIContent::InitIContent", L"user %s, address %s", user.c_str(), baseUrl.c_str());
  ContentFrame().Init({user, baseUrl, token, deviceId, sessionId},
                      {CAas::GetChannelSrcHeader(), CAas::GetUserAgent()});
}

void CIContent::ParseContentInfo(plat::XmlCursor& xml, tagContentInfo& info) {
  // Each lookup starts at the first child, so neither the row order nor the element order matters.
  // Each member is assigned, so a reused record keeps no old text.
  for (const TextMember& m : kTextMembers) info.*m.member = FirstChildText(xml, m.element);
  // Outside the table because it is converted to a number, and the table can only hold text
  // members.
  info.moved = WStringToInt(FirstChildText(xml, L"moved"));
  ReadTagsAndComments(xml, info);
  // Leaves the child position at the start, so the caller can search the same entry again.
  xml.ResetChildPos();
}

// Called only for the log record; the answer is not needed because nothing follows.
void CIContent::DeleteContentFromApp() { ContentNotInit("CIContent::DeleteContentFromApp"); }

void CIContent::BindContentandApp() { ContentNotInit("CIContent::BindContentandApp"); }

void CIContent::Notify() {}

void CIContent::NotifyCtnAuditResult() {}

void CIContent::CntAutoAuditNotify() {}

/*
 * Sets up what the catalogue operations share: the two request frames, the session start, the
 * opening of replies and the reader of a folder element. Loading the library hooks init into
 * CAasServiceInits and adds the dispatcher rows. init then gives both frames the same session,
 * after which operations can be sent. Folder elements in the replies go through ParseCatalogInfo.
 */
#include "server/src/disk/ICatalog.h"

#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/disk/CatalogFrame.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/disk/ServiceXml.h"
#include "text/NumberText.h"

namespace {

const FrameForm kCatalogForm{"CICatalog", L"/devapp/ICatalog", kXmlDeclStandalone};
// Deletions go to the content service's path, yet under the same class name.
const FrameForm kDeleteForm{"CICatalog", L"/devapp/IContent", kXmlDeclStandalone};

// These two constants exist for their initialisers, which do the registration while the library
// loads.
const bool kHooked = CAasServiceInits::Hook(AasService::Catalog, &CICatalog::init);
const bool kRows = AddCatalogRows();

struct TextField {
  const wchar_t* element;
  std::wstring tagCatalogInfo::*field;
};

// Every text field but the parent id, looked up from the first child each time.
constexpr TextField kTextFields[] = {
    {L"catalogName", &tagCatalogInfo::catalogName},   {L"catalogID", &tagCatalogInfo::catalogID},
    {L"catalogType", &tagCatalogInfo::catalogType},   {L"isShared", &tagCatalogInfo::isShared},
    {L"createTime", &tagCatalogInfo::createTime},     {L"updateTime", &tagCatalogInfo::updateTime},
    {L"catalogLevel", &tagCatalogInfo::catalogLevel}, {L"shareDoneeCount", &tagCatalogInfo::shareDoneeCount},
    {L"ETagOprType", &tagCatalogInfo::ETagOprType},   {L"shareFlag", &tagCatalogInfo::shareFlag},
    {L"readFlag", &tagCatalogInfo::readFlag},         {L"isCancel", &tagCatalogInfo::isCancel},
    {L"openType", &tagCatalogInfo::openType},         {L"realCatalogID", &tagCatalogInfo::realCatalogID},
    {L"dirEtag", &tagCatalogInfo::dirEtag},           {L"tombstoned", &tagCatalogInfo::tombstoned},
    {L"proxyID", &tagCatalogInfo::proxyID},           {L"owner", &tagCatalogInfo::owner},
    {L"modifier", &tagCatalogInfo::modifier},         {L"path", &tagCatalogInfo::path},
    {L"shareType", &tagCatalogInfo::shareType},
};

struct IntField {
  const wchar_t* element;
  int tagCatalogInfo::*field;
};

constexpr IntField kIntFields[] = {
    {L"moved", &tagCatalogInfo::moved},
    {L"isFixedDir", &tagCatalogInfo::isFixedDir},
    {L"isSynced", &tagCatalogInfo::isSynced},
};

}  // namespace

// The frame is built on the first call and later calls return the same object, so the session
// stored by init is the one the operations send with.
CRequestFrame& CatalogFrame() {
  static CRequestFrame frame(kCatalogForm);
  return frame;
}

CRequestFrame& CatalogDeleteFrame() {
  static CRequestFrame frame(kDeleteForm);
  return frame;
}

// True means there is a payload to read; on false the caller returns *result as it stands.
bool OpenCatalogReply(const std::wstring& reply, plat::XmlCursor& xml, const char* reader, int* result) {
  const EnvelopeResult opened = CReplyEnvelope::Open(reply, xml, reader);
  *result = opened.result;
  return opened.payload;
}

void CICatalog::init(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                     const std::wstring& deviceId, const std::wstring& sessionId) {
  const SessionArgs session{user, baseUrl, token, deviceId, sessionId};
  const AccountLines lines{CAas::GetChannelSrcHeader(), CAas::GetUserAgent()};
  // Both frames need the session: without the second call deletions would still count as before
  // init and return -2.
  CatalogFrame().Init(session, lines);
  CatalogDeleteFrame().Init(session, lines);
}

void CICatalog::ParseCatalogInfo(plat::XmlCursor& xml, tagCatalogInfo& info) {
  for (const TextField& f : kTextFields) info.*f.field = FirstChildText(xml, f.element);
  for (const IntField& f : kIntFields) info.*f.field = WStringToInt(FirstChildText(xml, f.element));
  // The parent id comes under two spellings, and XML names are case-sensitive. With
  // parentCatalogId "A" and parentCatalogID "B" the result is "B"; with the second missing or
  // empty it stays "A".
  info.parentCatalogID = FirstChildText(xml, L"parentCatalogId");
  std::wstring upper = FirstChildText(xml, L"parentCatalogID");
  if (!upper.empty()) info.parentCatalogID = std::move(upper);
  // Rewinds the child position, so a caller's next search in this element starts at its first
  // child again.
  xml.ResetChildPos();
}

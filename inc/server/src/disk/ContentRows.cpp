/*
 * Connects content operation codes to the code that handles their asynchronous replies. Two kinds
 * of row are used: some hand the untouched body, status and callback to an adapter of CIContent,
 * which does the reading and calling itself; the others name a reader and leave the delivery to
 * the record rows.
 */
#include "server/src/disk/ContentFrame.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/disk/IContent.h"

namespace {

// A row that hands the whole reply to one of the class's adapters.
template <void (*Adapter)(const std::wstring&, int, void*)>
void ToAdapter(const DispatchReply& reply) {
  // The status is passed on unchecked, so the adapter has to look at it before reading the body.
  Adapter(reply.body, reply.status, reply.callback);
}

template <void (*Adapter)(const std::wstring&, int, void*, void*)>
void ToAdapterWithUserData(const DispatchReply& reply) {
  Adapter(reply.body, reply.status, reply.callback, reply.userData);
}

// ParseMgtFileVarInfo takes the body alone; this wrapper adds the record parameter a record row's
// reader has, and leaves that record untouched.
int ParseVersionManagement(const DispatchReply& reply, tagBaseRet&) { return CIContent::ParseMgtFileVarInfo(reply.body); }

}  // namespace

bool AddContentRows() {
  return CDispatchTable::AddRows({
      {EN_CONTENT_GET_FILE_INFO, &ToAdapterWithUserData<&CIContent::GetContentInfoCallBack>},
      {EN_CONTENT_UPDATE_FILE_INFO, &ToAdapterWithUserData<&CIContent::UpdateContentInfoCallBack>},
      {EN_CONTENT_GET_FILE_BY_TYPE, &ToAdapter<&CIContent::getContentInfosByTypeCallBack>},
      {EN_CONTENT_GET_FILE_BY_SUFFIX, &ToAdapter<&CIContent::getAllContentInfosBySuffixCallBack>},
      {EN_CONTENT_GET_THUMBNAIL, &ToAdapter<&CIContent::getMutiCtnThbnlURLsCallBack>},
      {EN_CALLBACK_GETCNTNUMGROUPBYSUFFIX,
       RecordRow<RowForm{.lpFunction = CallbackMember::AfterParse}>(&CIContent::ParseGetCntNumGroupBySuffixRet)},
      {EN_CONTENT_UPDATE_MULTI_FILE_INFO, &ToAdapter<&CIContent::UpdateMultiContentInfoCallback>},
      {EN_CONTENT_GET_FILE_VERSION_INFO,
       RecordRow<RowForm{.userData = UserData::Argument}>(&CIContent::ParseFileVarInfo)},
      {EN_CONTENT_MGT_FILE_VERSION_INFO,
       RecordRowWith<RowForm{.userData = UserData::Record}, tagBaseRet>(&ParseVersionManagement)},
  });
}

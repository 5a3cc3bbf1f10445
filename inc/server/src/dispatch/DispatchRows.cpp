/*
 * Builds the row for callbacks that take a result code alone, and writes the rows' error texts.
 */
#include "server/src/dispatch/DispatchRows.h"

#include "server/src/log/Log.h"

namespace dispatch_detail {

void LogRowText(const wchar_t* text) {
  if (text != nullptr) QS_LOG(LOG_ERROR, "CServerCallBack::AsyncServerCallback", L"%s", text);
}

}  // namespace dispatch_detail

DispatchRow ResultRow(int (*parse)(const std::wstring& body), RowLog log) {
  // The row keeps copies of parse and log, but log holds bare pointers, so its texts must live as
  // long as the row.
  return [parse, log](const DispatchReply& reply) {
    const int result = reply.status == 0 ? parse(reply.body) : reply.status;
    if (reply.callback == nullptr) return dispatch_detail::LogRowText(log.nullCallback);
    dispatch_detail::RunCallback(log, [&] { reinterpret_cast<void (*)(int)>(reply.callback)(result); });
  };
}

/*
 * Looks up a result index in the shared table, with a fallback for an index outside it.
 */
#include "IpcWindow/WebResult.h"

#include "ResultCode/WebPlugResultCode.h"

namespace webresult {

namespace {

// The only guard before the table is read, so kCount must not exceed the table's length.
bool InTable(int index) { return index >= 0 && index < kCount; }

}  // namespace

int Code(int index) { return WebPlugResultCode[static_cast<std::size_t>(InTable(index) ? index : kInternal)].code; }

std::wstring Text(int index) { return InTable(index) ? WebPlugResultCode[static_cast<std::size_t>(index)].text : L""; }

}  // namespace webresult

/*
 * Keeps the current operation code per thread; nested scopes must end in reverse order of their
 * construction.
 */
#include "server/src/dispatch/OperationCodeScope.h"

namespace {

thread_local int t_code = 0;

}  // namespace

OperationCodeScope::OperationCodeScope(int code) : previous_(t_code) { t_code = code; }

OperationCodeScope::~OperationCodeScope() { t_code = previous_; }

int OperationCodeScope::Current() { return t_code; }

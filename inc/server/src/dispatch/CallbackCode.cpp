/*
 * Gives the name of an operation code for log text, found by binary search in a constant table
 * that is expanded from the shared code list.
 */
#include "server/src/dispatch/CallbackCode.h"

#include <algorithm>
#include <iterator>

namespace {

struct CodeName {
  int code;
  const char* name;
};

constexpr CodeName kNames[] = {
#define QS_EN_CALLBACK_NAME(name, code) {code, #name},
    QS_EN_CALLBACK_CODES(QS_EN_CALLBACK_NAME)
#undef QS_EN_CALLBACK_NAME
};

constexpr bool ByCode(const CodeName& a, const CodeName& b) { return a.code < b.code; }
// lower_bound needs ascending codes; an entry out of order stops the build.
static_assert(std::is_sorted(std::begin(kNames), std::end(kNames), ByCode));

}  // namespace

const char* OperationName(int code) {
  // For a code between two entries it lands on the next higher one, hence the equality test.
  const CodeName* it = std::lower_bound(std::begin(kNames), std::end(kNames), CodeName{code, nullptr}, ByCode);
  return it != std::end(kNames) && it->code == code ? it->name : "";
}

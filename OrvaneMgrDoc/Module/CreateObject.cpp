#include "Module/CMyDocument.h"
#include "Module/COrvaneMgrDocApp.h"
#include "plat/Export.h"

namespace {

// The application object is made when the library loads.
[[maybe_unused]] const COrvaneMgrDocApp& g_app = DocApp();

}  // namespace

// The file-manager module: type 0 answers the library's one object; the strings are not
// read. Any other type leaves *out null and answers 0.
ORVANE_EXTERN_C int CreateObject(int type, IModule** out, const void*, const void*) {
  if (out == nullptr) return 0;
  *out = nullptr;
  if (type == 0) *out = &CMyDocument::Instance();
  return *out != nullptr ? 1 : 0;
}

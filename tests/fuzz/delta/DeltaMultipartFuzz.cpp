// The emulator's reader of incremental-upload bodies (RebuildFromDelta), as its servlet
// calls it with the request's body, the boundary of its Content-Type and the cloud copy.
// Input: the boundary as a part, the cloud copy as a part, the body as the rest. A body that
// is taken must not give a file larger than its parts could describe.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzBytes.h"
#include "families/DeltaBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  const std::string_view boundary = in.Part();
  const std::string_view base = in.Part();
  const std::string_view body = in.Rest();
  std::string error;
  const std::optional<std::string> file = emu::transfer::RebuildFromDelta(body, boundary, base, &error);
  if (!file && error.empty()) std::abort();
  // Each part takes at least a line end of the body and gives at most the whole cloud copy.
  if (file && file->size() > body.size() * (base.size() + 1)) std::abort();
  return 0;
}

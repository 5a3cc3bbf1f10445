// The incremental upload end to end over its readers: the summary of a cloud copy, the
// mode-0 delta of a new file against it (Diff2V), the multipart body written from the delta
// and the new file (CreateUploadXmlFile), and the emulator's reader of that body, which must
// give the new file back. Input: a byte choosing the block length (16 to 64), the cloud copy
// as a part, the new file as the rest.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzBytes.h"
#include "FuzzTemp.h"
#include "deltasum/DeltaSum.h"
#include "families/DeltaBody.h"
#include "server/src/deltabody/UploadXmlFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::Folder("delta_upload_body");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  const unsigned blockLength = 16 * (1 + (in.Byte() & 3));
  const std::string_view base = in.Part();
  const std::string_view newBytes = in.Rest();
  const std::string basePath = fuzztemp::Write("base", base);
  const std::string newPath = fuzztemp::Write("new", newBytes);
  const std::string summaryPath = fuzztemp::Folder("delta_upload_body") + "/summary";
  const std::string bodyPath = fuzztemp::Folder("delta_upload_body") + "/body";

  if (CreateSummaryFile(basePath.c_str(), blockLength, summaryPath.c_str()) != 1) std::abort();
  std::vector<DeltaRecord> records;
  if (Diff2V(0, summaryPath.c_str(), static_cast<int>(base.size()), newPath.c_str(), records,
             static_cast<int>(blockLength)) != 0) {
    std::abort();
  }
  if (CreateUploadXmlFile(records, newPath, bodyPath) != 0) std::abort();
  std::string error;
  const std::optional<std::string> file =
      emu::transfer::RebuildFromDelta(fuzztemp::Read(bodyPath), kMultipartBoundary, base, &error);
  if (!file || *file != newBytes) std::abort();
  return 0;
}

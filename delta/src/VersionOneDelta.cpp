/*
 * Builds a version-1 delta in memory and writes it out as the last step. The summary becomes a
 * block table, the new file is read whole and cut into segments against that table, and the walk
 * through an alignment of segments and base blocks gives the output text. The alignment's cost is
 * checked twice, before the new file is read and again before the alignment is built. The exits
 * before the output step create nothing at outPath.
 */
#include "VersionOneDelta.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Alignment.h"
#include "AlignmentWriter.h"
#include "BlockTable.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "SegmentList.h"

namespace deltasum {

namespace {

constexpr std::int64_t kMaxSize = std::numeric_limits<std::int32_t>::max();

// The new file whole, refused when it is 2 GiB or more or when its alignment with
// `blocks` base blocks would be too large even at the fewest segments it can have.
bool ReadNewFile(const char* path, std::size_t blocks, std::vector<std::uint8_t>& data) {
  InputFile file;
  if (!file.Open(path) || file.Size() > kMaxSize) return false;
  // Rounds up: a file one byte longer than two blocks counts as three segments. Cutting may give
  // more, so WriteVersionOneDelta checks again with the real number.
  std::uint64_t fewestSegments = static_cast<std::uint64_t>(file.Size() + SegmentList::kBlockLength - 1) / SegmentList::kBlockLength;
  if (!Alignment::Affordable(fewestSegments, blocks)) return false;
  data.resize(static_cast<std::size_t>(file.Size()));
  std::int64_t got = file.Read(data.data(), data.size());
  if (got < 0) return false;
  // A read can return fewer bytes than the size asked for, and the delta must describe only the
  // bytes held.
  data.resize(static_cast<std::size_t>(got));
  return true;
}

bool AnyMatch(const std::vector<Segment>& segments) {
  return std::any_of(segments.begin(), segments.end(), [](const Segment& s) { return s.block >= 0; });
}

}  // namespace

int WriteVersionOneDelta(int layout, const char* summaryPath, std::uint32_t baseSize, const char* newPath,
                         const char* outPath) {
  if (baseSize > kMaxSize) return -1;
  BlockTable table(SegmentList::kBlockLength);
  std::vector<std::uint8_t> data;
  // Load must come first: the || asks for BlockCount only once the table is filled.
  if (!table.Load(summaryPath, baseSize) || !ReadNewFile(newPath, table.BlockCount(), data)) return -1;
  std::int64_t size = static_cast<std::int64_t>(data.size());
  std::vector<Segment> segments = SegmentList(data.data(), size, table).Cut();
  if (!AnyMatch(segments)) return 0;
  if (!Alignment::Affordable(segments.size(), table.BlockCount())) return -1;
  Alignment alignment(segments, table.BlockCount());
  std::string text = AlignmentWriter(layout, segments, size, baseSize).Lines(alignment.Walk());
  OutputFile out;
  if (!out.Create(outPath)) return -1;
  return out.Write(text) && out.Close() ? 1 : -1;
}

}  // namespace deltasum

#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace skintools {

// Encodes frames of one size as an animated GIF89a that loops for ever, each frame shown
// delayCs hundredths of a second. A pixel less than half opaque becomes the transparent
// colour; the others share one palette of at most 255 colours (the most frequent ones, the
// rest mapped to the nearest). Empty for no frames or frames of different sizes.
std::string EncodeGif(const std::vector<QImage>& frames, int delayCs);

}  // namespace skintools

#pragma once

#include "Cache/Transfer/IThumbnailTransport.h"

// Thumbnail downloads through the flat API's downloadFile.
class SdkThumbnailTransport final : public IThumbnailTransport {
 public:
  int StartDownload(tagTaskInfo* task) override;
};

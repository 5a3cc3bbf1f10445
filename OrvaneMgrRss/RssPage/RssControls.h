#pragma once

#include "mfcctrl/Skin/FormControls.h"

// The named elements of the subscription page's form "RssDUI", in the order of RssControls'
// name list.
enum RssCtrl : int {
  kRssListView,
  kRssBack,
  kRssForward,
  kRssHome,
  kRssUpdate,
  kRssSubscribe,
  kRssShareLink,
  kRssCancel,
  kRssTransSave,
  kRssDownload,
  kRssSort,
  kRssViewChange,
  kRssCentreTab,
  kRssMineTab,
  kRssTranState,
  kRssNewNum,
  kRssNewDoubleNum,
  kRssChooseCount,
  kRssFileName,
  kRssFileFormat,
  kRssFileSize,
  kRssFileTime,
  kRssPreview,
  kRssTransInfo,
  kRssDownloadAnimate,
  kRssTrans,
  kRssCtrlCount
};

// The form's element table by RssCtrl.
FormControls MakeRssControls();

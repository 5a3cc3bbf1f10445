/*
 * Lists the form's element names in the order of RssCtrl, so that an index finds its element:
 * kRssBack is 1 and meets L"BackAddrBtn". Adding or moving a name needs the same change in the
 * enum.
 */
#include "RssPage/RssControls.h"

FormControls MakeRssControls() {
  return FormControls({
      L"ListViewHwndObj",   L"BackAddrBtn",         L"ForwardAddrBtn",        L"HomePageBtn",
      L"UpdateBtn",         L"DoRssNowBtn",         L"ShareLinkBtn",          L"CancelRssBtn",
      L"TransSaveBtn",      L"DownloadBtn",         L"SortChangeRadio",       L"ViewChangeBtn",
      L"RssCenterRadioBox", L"MyRssRadioBox",       L"TranStateLogoObj",      L"NewRecNumStatic",
      L"NewRecDoubleNumStatic", L"ChooseCountStatic", L"FileNameStatic",      L"FileFormatStatic",
      L"FileSizeStatic",    L"FileChangetimeStatic", L"PreviewLogoObj",       L"TransInfoStatic",
      L"DownloadAnimate",   L"TransBtn",
  });
}

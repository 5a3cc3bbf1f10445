/*
 * Requests adverts, reads them into records and downloads their pictures. Without a callback,
 * getAdvert does all of it on the calling thread. With one, it sends a heap-allocated carrier
 * along as user data; DeliverAdvertReply frees it, reads the reply and posts the pictures and the
 * callback to the shared worker. Both ways go through ReadAdverts and then FetchPictures, and a
 * failed picture never changes the result code.
 */
#include <algorithm>
#include <memory>

#include "plat/Clock.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/log/Log.h"
#include "server/src/market/AdvertPicture.h"
#include "server/src/market/AdvertWorker.h"
#include "server/src/market/IMarket.h"
#include "server/src/market/MarketReply.h"

namespace {

constexpr wchar_t kAdvertPath[] = L"/wvkk/api/IAdvert";

struct AdvertField {
  const wchar_t* element;
  std::wstring tagAdvertInfo::*field;
};

constexpr AdvertField kAdvertFields[] = {
    {L"title", &tagAdvertInfo::title},
    {L"imgUrl", &tagAdvertInfo::imgUrl},
    {L"imgDigest", &tagAdvertInfo::imgDigest},
    {L"linkUrl", &tagAdvertInfo::linkUrl},
    {L"tips", &tagAdvertInfo::tips},
    {L"content", &tagAdvertInfo::content},
    {L"activeTime", &tagAdvertInfo::activeTime},
    {L"endTime", &tagAdvertInfo::endTime},
    {L"sort", &tagAdvertInfo::sort},
};

// One worker for the process, created at first use and stopped by its destructor at exit.
CAdvertWorker& Worker() {
  static CAdvertWorker worker;
  return worker;
}

// The adverts of a reply, without their pictures.
int ReadAdverts(const std::wstring& reply, tagAdvertRet& ret) {
  plat::XmlCursor xml;
  if (!OpenMarketReply(reply, xml, "CIMarket::ParseGetAdvert", ret.strResultCode)) return -50;
  ret.desc = FirstChildText(xml, L"desc");
  ret.totalCount = FirstChildText(xml, L"totalCount");
  xml.ResetChildPos();
  IntoNextChild(xml, L"advertInfos", [&](plat::XmlCursor& list) {
    ForEachChild(list, L"advertInfo", [&](plat::XmlCursor& item) {
      tagAdvertInfo advert;
      for (const AdvertField& f : kAdvertFields) advert.*f.field = FirstChildText(item, f.element);
      ret.vecAdvert.push_back(std::move(advert));
    });
  });
  return MarketResult(ret.strResultCode);
}

// One picture per advert, in order; a failed one is logged and the next follows. All of
// them within kAdvertJobMs of the process clock: once that is spent, the rest are given up.
void FetchPictures(const tagAdvertRet& ret, const std::wstring& folder, plat::Event* stop) {
  plat::Clock& clock = plat::ProcessClock();
  const std::uint64_t start = clock.TickCount64();
  for (const tagAdvertInfo& advert : ret.vecAdvert) {
    const std::uint64_t spent = clock.TickCount64() - start;
    if (spent >= CIMarket::kAdvertJobMs) {
      QS_LOG(LOG_ERROR, "CIMarket::ParseGetAdvert", L"advert pictures given up after %d ms", static_cast<int>(spent));
      return;
    }
    // The check above keeps this subtraction from wrapping. After 10000 ms, 80000 are left and the
    // picture gets the 60000 limit; after 70000 ms, it gets the remaining 20000.
    const auto left = static_cast<plat::DWORD>(CIMarket::kAdvertJobMs - spent);
    // A new copy for each advert, because the download replaces it with the full file path; a
    // reused one would put the next name behind the previous file.
    std::wstring path = folder;
    if (!FetchAdvertPicture(advert.imgUrl, path, {clock, stop, std::min(left, CIMarket::kPictureWaitMs)})) {
      QS_LOG(LOG_ERROR, "CIMarket::ParseGetAdvert", L"下载广告图片错误");
    }
  }
}

// Set for good: a job that runs after the worker stopped gives its pictures up at once.
plat::Event& StoppedEvent() {
  // Manual reset keeps it set however many waits see it.
  static plat::Event stopped(plat::Event::Mode::Manual, true);
  return stopped;
}

struct AdvertJob {
  tagAdvertRet ret;
  std::wstring folder;
  int result = 0;
  RequestCallback<tagAdvertRet> callback = nullptr;
};

// Reads the reply on the engine's thread and leaves the pictures and the callback to the
// worker, so that the engine thread returns at once.
void DeliverAdvertReply(const DispatchReply& reply) {
  // Takes over the carrier from getAdvert and frees it on return, possibly before the job runs, so
  // its contents are copied into the job first.
  std::unique_ptr<tagAdvertCallbackCtx> carrier(static_cast<tagAdvertCallbackCtx*>(reply.userData));
  auto job = std::make_shared<AdvertJob>();
  if (carrier) {
    job->ret.pUserData = carrier->pUserData;
    job->folder = carrier->strFolder;
  }
  job->callback = reinterpret_cast<RequestCallback<tagAdvertRet>>(reply.callback);
  // A failed exchange has no reply to read: the status becomes the result, the advert list stays
  // empty and no picture is tried.
  job->result = reply.status == 0 ? ReadAdverts(reply.body, job->ret) : reply.status;
  auto finish = [job](plat::Event& stop) {
    FetchPictures(job->ret, job->folder, &stop);
    if (job->callback != nullptr) job->callback(job->result, job->ret);
  };
  // finish is passed as a copy, so it can still be called here when the worker refuses it, and
  // both copies share one job. The callback then runs on this thread, without waiting for
  // pictures.
  if (!Worker().Post(finish)) finish(StoppedEvent());
}

// The user data is a carrier to unpack and free, hence a row function of its own.
const bool kAdvertRow = CDispatchTable::AddRow(EN_MARKET_GETADVERTA, &DeliverAdvertReply);

}  // namespace

int CIMarket::getAdvert(const tagAdvertParam& param, tagAdvertRet& ret, RequestCallback<tagAdvertRet> callback,
                        void* userData) {
  FrameRequest request{.operation = "CIMarket::getAdvert",
                       .code = EN_MARKET_GETADVERTA,
                       .document = BuildDocument(L"getAdvert",
                                                 [&](plat::XmlCursor& xml) {
                                                   AddChildren(xml, {{L"advertPos", param.advertPos},
                                                                     {L"startNumber", param.startNumber},
                                                                     {L"endNumber", param.endNumber}});
                                                 }),
                       .requestPath = kAdvertPath};
  if (callback == nullptr) {
    std::wstring reply;
    // A value means the exchange failed and is the result; none means reply is filled and can be
    // read.
    if (std::optional<int> failed = Frame().Send(request, CallForm::Sync(), reply)) return *failed;
    return ParseGetAdvert(reply, ret, param.strFolder);
  }
  auto* carrier = new tagAdvertCallbackCtx{userData, param.strFolder};
  std::wstring unused;
  const int result = *Frame().Send(request, CallForm::Callback(reinterpret_cast<void*>(callback), carrier), unused);
  // A refused request gets no reply, so the carrier is freed here. On 0 it belongs to
  // DeliverAdvertReply, which may already have freed it: do not touch it after the send.
  if (result != 0) delete carrier;
  return result;
}

int CIMarket::ParseGetAdvert(const std::wstring& reply, tagAdvertRet& ret, const std::wstring& folder) {
  const int result = ReadAdverts(reply, ret);
  // No stop event: just the time limits end the waits on the caller's thread.
  FetchPictures(ret, folder, nullptr);
  return result;
}

bool CIMarket::DownLoadFele(const std::wstring& url, std::wstring& folder) {
  return FetchAdvertPicture(url, folder, {plat::ProcessClock(), nullptr, kPictureWaitMs});
}

// Before the first advert reply this creates the worker already stopped, so later posts are
// refused.
void CIMarket::StopAdvertWorker(plat::DWORD ms) { Worker().Stop(ms); }

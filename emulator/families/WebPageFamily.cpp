// The service's web pages that the client opens in the browser (Config.ini, section
// "ORVANEMGR", as ClientHome writes it):
//   GET /web/PAGE?token=T&user=U   a small HTML page: signed in as the account whose current
//                                  token is T (200), or not signed in (403)
//   GET /web/centre?...            the member centre's page, which takes no token
//   GET /web/agreement             the user agreement
#include <optional>
#include <string>

#include "core/Reply.h"
#include "families/Families.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

constexpr char kPagePath[] = R"(/web/([a-z]+))";
constexpr char kHtml[] = "text/html;charset=UTF-8";

Reply Page(int status, const std::string& page, const std::string& text) {
  Reply reply = portal::XmlDocument("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tessaly " +
                                        portal::XmlText(page) + "</title></head><body><p>" + portal::XmlText(text) +
                                        "</p></body></html>",
                                    kHtml);
  reply.status = status;
  return reply;
}

Reply Serve(AccountTable& accounts, const Request& request) {
  const std::string& page = request.matches.at(0);
  if (page == "centre" || page == "agreement") return Page(200, page, page);
  const std::optional<AccountRecord> account = accounts.FindByAnyToken(request.Param("token"));
  if (!account) return Page(403, page, "未登录");
  return Page(200, page, "已登录：" + account->account);
}

}  // namespace

void InstallWebPages(FamilyContext& context) {
  AccountTable& accounts = context.accounts;
  context.registry.AddRoute("GET", kPagePath, [&accounts](const Request& r) { return Serve(accounts, r); });
}

}  // namespace emu

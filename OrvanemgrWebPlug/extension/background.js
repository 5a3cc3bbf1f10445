// Forwards a page's call, sent by content.js, to the native host. Only pages of the
// service's domains reach here (the content script runs on those alone); the origin the
// browser reports for the sender is checked once more and handed to the host, which checks
// it against its own list.
const api = typeof browser !== "undefined" ? browser : chrome;
const HOST = "orvanemgr.webplug";
const ALLOWED = [/^https:\/\/orvane\.example$/, /^https:\/\/[a-z0-9.-]+\.orvane\.example$/];
const METHODS = new Set(["GetVersion", "WebCommandToOrvanemgr"]);

function senderOrigin(sender) {
  if (sender.origin) return sender.origin;
  try {
    return new URL(sender.url).origin;
  } catch (e) {
    return "";
  }
}

api.runtime.onMessage.addListener((request, sender, sendResponse) => {
  const origin = senderOrigin(sender);
  if (!request || !METHODS.has(request.method) || !ALLOWED.some((re) => re.test(origin))) {
    sendResponse({ result: 10002 });
    return false;
  }
  const message = { method: request.method, origin };
  if (request.method === "WebCommandToOrvanemgr") {
    message.login = request.login;
    message.command = request.command;
  }
  api.runtime.sendNativeMessage(HOST, message).then(
    (reply) => sendResponse(reply),
    () => sendResponse({ result: 10002 })
  );
  return true;
});

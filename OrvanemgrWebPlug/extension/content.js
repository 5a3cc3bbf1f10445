// The page's side: a page of the service posts
//   window.postMessage({type: "orvanemgr-webplug", id, method, login, command}, "*")
// and receives
//   {type: "orvanemgr-webplug-reply", id, result}
// where result is the client's version for "GetVersion" and a code of the result table for
// "WebCommandToOrvanemgr".
const api = typeof browser !== "undefined" ? browser : chrome;

window.addEventListener("message", (event) => {
  const data = event.data;
  if (event.source !== window || !data || data.type !== "orvanemgr-webplug") return;
  const request = { method: data.method, login: data.login, command: data.command };
  api.runtime.sendMessage(request).then(
    (reply) => window.postMessage({ type: "orvanemgr-webplug-reply", id: data.id, result: reply.result }, "*"),
    () => window.postMessage({ type: "orvanemgr-webplug-reply", id: data.id, result: 10002 }, "*")
  );
});

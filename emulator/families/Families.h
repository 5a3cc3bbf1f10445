#pragma once

#include "core/FamilyContext.h"

namespace emu {

// Installs every service family. A new family is one source file with an Install function
// declared here and called from InstallFamilies.
void InstallFamilies(FamilyContext& context);

// The frame's own operation: XML root "ping" on <service base>/devapp/IPing, resultCode 0.
void InstallPing(FamilyContext& context);

// Generic file bodies under /__test/ for transfer tests and benchmarks: stored blobs with
// HEAD and Range (and scripted misanswers), uploads at an offset, big generated bodies, a
// sink, and the element form of a result code.
void InstallTestBlobs(FamilyContext& context);

// The account server's certificate request "/fernix/getCert.do": the test PKI's chain with
// its start of validity (docs/login-crypto.md), and the test hook "cert-offer" that scripts
// another reply.
void InstallAccountCrypto(FamilyContext& context);

// The messenger's sign-in portal (sign-in, keep-alive), its navigation server (picture and
// SMS codes, reachability) and the dynamic password; the test hooks "code" (a verify code
// issued) and "set-token" (an account's service token).
void InstallPortal(FamilyContext& context);

// The account centre under /centre: log-in page, log-in by password or credential, ticket
// validation, log-out, codes and registration.
void InstallCentre(FamilyContext& context);

// Upgrade packages under /upgrade/package/ with HEAD, Range and their published MD5; the
// test hook "upgrade-package" stores one (and scripts misanswered ranges).
void InstallUpgrade(FamilyContext& context);

// Note-client packages under /notes/; the test hook "note-package" stores one.
void InstallNotePackages(FamilyContext& context);

// The common client configuration ("/devapp/ICommon") and the user's service settings
// ("/devapp/oxel_user.IUser") for signed-in requests.
void InstallSettings(FamilyContext& context);

// Registration at the subscription proxy (WSSE), mobile account creation (JSON), the
// user's rank, account creation by dynamic password and the micro-blog session.
void InstallRegister(FamilyContext& context);

// The account server under "/fernix/" (encrypted and plain log-ins, verify codes, version
// check, tokens, log-out, ticket, password changes, connection test) and the application
// lock "/devapp/ISafe" (docs/account-server.md); test hooks "aas-login-script",
// "aas-login-body" and "aas-version". Its SMS log-in and password reset take the dynamic
// password the portal family's getDyncPasswd.do sent.
void InstallAasAccount(FamilyContext& context);

// The cloud disk under "/devapp/ICatalog" and "/devapp/IContent": catalogue tree, contents,
// versions, virtual folders, openness, rankings and votes (docs/emulator.md); test hooks
// "disk-account" and "disk-put".
void InstallDisk(FamilyContext& context);

// The cloud disk's file transfers over the disk's state ("/devapp/IUploadAndDownload" and
// the addresses under "/transfer/" it hands out): two-step uploads with resume, ranged
// downloads, incremental uploads and downloads; test hook "upload-cut".
void InstallTransfers(FamilyContext& context);

// The disk quota and the log-in history entry ("/devapp/IUser") over the disk's state.
void InstallUser(FamilyContext& context);

// Operation-log batches ("/devapp/ILog") and single records ("/lumoraApp/devapp/ILog");
// test hook "oprlog".
void InstallOprLog(FamilyContext& context);

// Offline tasks on "/devapp/IUploadAndDownload": added, listed and changed, never fetched.
void InstallOffline(FamilyContext& context);

// The feedback service under "/marketPlat/": log archives announced and uploaded, feedback
// posted; test hook "feedback".
void InstallFeedback(FamilyContext& context);

// The message service ("/extIntf/IMessage", "/devapp/IMessage", "/lumoraApp/devapp/IMessage"
// and "delCatalogMsg" on "/devapp/ICatalog"): mailboxes with contents and receipts; contents
// above 2 KiB are fetched from "/msgattach/ID/SN", smaller ones follow the reply.
void InstallMessages(FamilyContext& context);

// The contacts open API: access credentials for account-centre tickets, groups and contacts,
// every request signed; test hook "contacts".
void InstallContacts(FamilyContext& context);

// The timeline ("/devapp/oxel_timeline.IEvent"): events created, read and withdrawn by their
// signed-in owner.
void InstallTimeline(FamilyContext& context);

// The marketing service on "MARKET_HTTP": push messages and clicks, free-space missions,
// adverts and their pictures; test hook "market-advert".
void InstallMarket(FamilyContext& context);

// Public accounts ("/devapp/oxel_share.IPubAcc"): listed, searched and paged, subscribed and
// cancelled per account.
void InstallPublicAccounts(FamilyContext& context);

// Shares between accounts ("/devapp/oxel_share.IShare") and the folder listing of a share
// ("/devapp/oxel_nd.ICatalog"), over the disk's state.
void InstallShares(FamilyContext& context);

// Public links over the disk ("/devapp/IOutLink") with ticket downloads, and the link
// notifications ("/devapp/oxel_message.IMessage"), recorded and listed by the test hook
// "notify".
void InstallLinks(FamilyContext& context);

// The web pages the client opens signed in, under /web/ (Config.ini's section "ORVANEMGR"):
// signed in when the token is an account's current one.
void InstallWebPages(FamilyContext& context);

}  // namespace emu

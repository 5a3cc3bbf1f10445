/*
 * Keeps the portal's codes, credentials, cookies and failure counts in SQL tables. The issuing
 * methods draw a random value, store it and return it, and the matching lookups later find the
 * account or code by that value or key. Lookups of text go through FirstText, so a failed query
 * looks the same as a missing row. A code is replaced or used up, whereas credentials and cookies
 * are only added here.
 */
#include "families/PortalState.h"

#include "families/PortalTools.h"

namespace emu {

void PortalState::AddSchema(Store& store) {
  store.AddSchema(kFamily, {
      "CREATE TABLE portal_code (kind TEXT NOT NULL, key TEXT NOT NULL, code TEXT NOT NULL,"
      " PRIMARY KEY (kind, key));"
      "CREATE TABLE portal_credential (credential TEXT PRIMARY KEY, account TEXT NOT NULL, domain TEXT NOT NULL);"
      "CREATE TABLE portal_cookie (ssic TEXT PRIMARY KEY, account TEXT NOT NULL);"
      "CREATE TABLE portal_failure (account TEXT PRIMARY KEY, count INTEGER NOT NULL)",
  });
}

// A failed query, no row and a first column that isn't text all give nullopt.
std::optional<std::string> PortalState::FirstText(const std::string& sql, const std::vector<SqlValue>& params) {
  std::vector<SqlRow> rows;
  if (store_.Query(sql, params, &rows) != 0 || rows.empty()) return std::nullopt;
  const std::string* text = std::get_if<std::string>(&rows.front()[0]);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::string PortalState::IssueCode(const std::string& kind, const std::string& key, std::size_t length) {
  std::string code = portal::RandomDigits(length);
  // The primary key is (kind, key), so a second code for the same key overwrites the first, which
  // then no longer matches.
  store_.Exec("INSERT OR REPLACE INTO portal_code (kind, key, code) VALUES (?, ?, ?)", {kind, key, code});
  return code;
}

std::string PortalState::Code(const std::string& kind, const std::string& key) {
  return FirstText("SELECT code FROM portal_code WHERE kind = ? AND key = ?", {kind, key}).value_or("");
}

bool PortalState::TakeCode(const std::string& kind, const std::string& key, const std::string& code) {
  // Code returns an empty string when nothing was issued, so without the first test an empty code
  // would match a key that has none. A wrong code leaves the stored one in place for another try.
  if (code.empty() || Code(kind, key) != code) return false;
  store_.Exec("DELETE FROM portal_code WHERE kind = ? AND key = ?", {kind, key});
  return true;
}

std::string PortalState::IssueCredential(const std::string& account, const std::string& domain) {
  std::string credential = portal::RandomHex(16);
  store_.Exec("INSERT INTO portal_credential (credential, account, domain) VALUES (?, ?, ?)",
              {credential, account, domain});
  return credential;
}

std::optional<std::string> PortalState::CredentialAccount(const std::string& credential, const std::string& domain) {
  // The domain is bound twice: when it is empty the first comparison is true and the domain column
  // no longer matters.
  return FirstText("SELECT account FROM portal_credential WHERE credential = ? AND (? = '' OR domain = ?)",
                   {credential, domain, domain});
}

std::string PortalState::IssueCookie(const std::string& account) {
  std::string ssic = portal::RandomHex(16);
  store_.Exec("INSERT INTO portal_cookie (ssic, account) VALUES (?, ?)", {ssic, account});
  return ssic;
}

std::optional<std::string> PortalState::CookieAccount(const std::string& ssic) {
  return FirstText("SELECT account FROM portal_cookie WHERE ssic = ?", {ssic});
}

int PortalState::Failures(const std::string& account) {
  std::vector<SqlRow> rows;
  // No row means no failures; a failed query also reads as 0.
  if (store_.Query("SELECT count FROM portal_failure WHERE account = ?", {account}, &rows) != 0 || rows.empty()) {
    return 0;
  }
  const std::int64_t* count = std::get_if<std::int64_t>(&rows.front()[0]);
  return count ? static_cast<int>(*count) : 0;
}

void PortalState::AddFailure(const std::string& account) {
  // The first failure inserts the row with 1, and each later one hits the conflict on account and
  // adds 1.
  store_.Exec("INSERT INTO portal_failure (account, count) VALUES (?, 1)"
              " ON CONFLICT (account) DO UPDATE SET count = count + 1", {account});
}

void PortalState::ClearFailures(const std::string& account) {
  // Removing the row is the reset, since Failures reads a missing row as 0.
  store_.Exec("DELETE FROM portal_failure WHERE account = ?", {account});
}

}  // namespace emu

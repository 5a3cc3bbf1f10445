/*
 * Runs the web-request functions over tables of input texts: reading a log-in request into a
 * record, choosing the result index for a page's request, turning that index into a code and text,
 * and masking secrets before logging. The table tests loop over their rows and put the row in a
 * trace, so a failure names its case, and the EXPECT checks let the later rows still run. The
 * indices expected from the request check are the ones the result table test maps to codes, so 8
 * there means 20003 to the page. No state passes between the tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "IpcWindow/LogMask.h"
#include "IpcWindow/WebResult.h"
#include "IpcWindow/WebXml.h"

namespace {

// Looks at length and prefix only: 1380000000x has 11 characters and starts with 13, so it passes
// here, while "user" fails.
bool OperatorNumber(const std::wstring& account) { return account.size() == 11 && account.rfind(L"13", 0) == 0; }

// ParseCmdParam over texts a page may send: what it answers and which values it keeps.
TEST(WebXmlTest, ParseCmdParamTexts) {
  // The last five members are expected values in the order account, token, userid, tmpticket,
  // rifurl. They are all strings, so two swapped values in a row still compile.
  struct Row {
    const char* name;
    std::wstring text;
    int result;
    std::wstring account, token, userid, tmpticket, rifurl;
  } const rows[] = {
      {"every value",
       L"<xml><login><account>13800000001</account><token>t1</token><userid>u1</userid>"
       L"<tmpticket>k1</tmpticket><rifurl>http://r/</rifurl></login></xml>",
       0, L"13800000001", L"t1", L"u1", L"k1", L"http://r/"},
      {"values in any order, unknown ones skipped",
       L"<xml><login><rifurl>r</rifurl><other>x</other><userid>u</userid><account>a</account></login></xml>", 0,
       L"a", L"kept", L"u", L"kept", L"r"},
      {"missing and empty values are left alone", L"<xml><login><account></account><token/></login></xml>", 0,
       L"kept", L"kept", L"kept", L"kept", L"kept"},
      {"entities and CDATA become text",
       L"<xml><login><token>a&amp;b&lt;c</token><userid><![CDATA[<u>]]></userid></login></xml>", 0, L"kept",
       L"a&b<c", L"<u>", L"kept", L"kept"},
      {"declaration and blanks", L"<?xml version=\"1.0\"?>\n<xml>\n <login>\n  <account>a</account>\n </login>\n</xml>",
       0, L"a", L"kept", L"kept", L"kept", L"kept"},
      {"no login", L"<xml><download><file>f</file></download></xml>", -1, L"kept", L"kept", L"kept", L"kept",
       L"kept"},
      {"no <xml>", L"<login><account>a</account></login>", -1, L"kept", L"kept", L"kept", L"kept", L"kept"},
      {"another root around <xml>", L"<root><xml><login><account>a</account></login></xml></root>", -1, L"kept",
       L"kept", L"kept", L"kept", L"kept"},
      {"two <xml>", L"<xml><login><account>a</account></login></xml><xml><login><account>b</account></login></xml>",
       -1, L"kept", L"kept", L"kept", L"kept", L"kept"},
      {"cut text", L"<xml><login><account>a</account>", -1, L"kept", L"kept", L"kept", L"kept", L"kept"},
      {"not XML", L"&c=1&p=2", -1, L"kept", L"kept", L"kept", L"kept", L"kept"},
      {"empty", L"", -1, L"kept", L"kept", L"kept", L"kept", L"kept"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WebLoginParam param;
    // Seeding each field with "kept" tells a field that was not written from one written as empty.
    // For <account></account><token/> the result is 0 and both fields must still read "kept". The
    // rows with -1 use the same seed to show that a failed parse stores no partial values, even
    // when the text breaks off after a complete account.
    param.account = param.token = param.userid = param.tmpticket = param.rifurl = L"kept";
    EXPECT_EQ(ParseCmdParam(row.text, param, kWebStartKind), row.result);
    // The raw text is stored whatever the result, so this holds for the -1 rows too, such as the
    // cut text.
    EXPECT_EQ(param.loginText, row.text);
    EXPECT_EQ(param.account, row.account);
    EXPECT_EQ(param.token, row.token);
    EXPECT_EQ(param.userid, row.userid);
    EXPECT_EQ(param.tmpticket, row.tmpticket);
    EXPECT_EQ(param.rifurl, row.rifurl);
  }
}

// Only the web start's kind is read; any other leaves the record as it was.
TEST(WebXmlTest, ParseCmdParamTakesOnlyTheWebKind) {
  WebLoginParam param;
  // The text is a complete log-in that gives 0 with the web kind, so the -1 can come only from the
  // kind, 2.
  EXPECT_EQ(ParseCmdParam(L"<xml><login><account>a</account></login></xml>", param, 2), -1);
  // A failed parse of the web kind still stores its text, but here even that stays empty, so the
  // kind has to be judged before anything is written.
  EXPECT_TRUE(param.loginText.empty());
  EXPECT_TRUE(param.account.empty());
}

// The request check: the web result index of each kind of page request.
TEST(WebXmlTest, CheckWebPullParamIndices) {
  // The rules pair a number check with the account that is logged in. The request's account is
  // held against both.
  const WebAccountRules rules{OperatorNumber, L"13800000001"};
  // These three values satisfy the log-in check, so rows that wrap them differently test only what
  // surrounds them.
  const std::wstring good = L"<account>13800000001</account><token>t</token><userid>u</userid>";
  // The rows also fix which finding wins. Another account without a token gives 10, not 8, so the
  // account comparison comes before the missing values. An unusable download name gives 8 even
  // beside a good log-in, and one such name among several entries is enough. The row with
  // 1380000000x gets its 10 because it differs from the logged-in account, as OperatorNumber
  // accepts it.
  struct Row {
    const char* name;
    std::wstring text;
    int index;
  } const rows[] = {
      {"log-in of the logged-in account", L"<xml><login>" + good + L"</login></xml>", 0},
      {"download of a file", L"<xml><download><file>f</file></download></xml>", 0},
      {"download of a share", L"<xml><download><share>s</share></download></xml>", 0},
      {"download of nothing", L"<xml><download><folder>f</folder></download></xml>", 7},
      {"a share outside a download", L"<xml><share>s</share></xml>", 7},
      {"root without children", L"<xml/>", 7},
      {"no <xml>", L"<login>" + good + L"</login>", 7},
      {"two <xml>", L"<xml><login>" + good + L"</login></xml><xml/>", 7},
      {"not XML", L"login", 7},
      {"no token", L"<xml><login><account>13800000001</account><userid>u</userid></login></xml>", 8},
      {"empty userid", L"<xml><login><account>13800000001</account><token>t</token><userid></userid></login></xml>",
       8},
      {"no operator number",
       L"<xml><login><account>1380000000x</account><token>t</token><userid>u</userid></login></xml>", 10},
      {"another account", L"<xml><login><account>13800000009</account><token>t</token><userid>u</userid></login></xml>",
       10},
      {"another account without token", L"<xml><login><account>13800000009</account></login></xml>", 10},
      {"no account at all", L"<xml><login><token>t</token><userid>u</userid></login></xml>", 10},
      {"log-in beside a download", L"<xml><download><file>f</file></download><login>" + good + L"</login></xml>", 0},
      // Names the file manager would drop.
      {"a file named with /", L"<xml><download><file filename='a/b.txt'/></download></xml>", 8},
      {"a share named ..", L"<xml><download><share filename='..'/></download></xml>", 8},
      {"one entry of two named with \\",
       L"<xml><download><file filename='a.txt'/><FILE filename='c:\\b.txt'/></download></xml>", 8},
      {"a log-in beside such a download",
       L"<xml><download><file filename='/'/></download><login>" + good + L"</login></xml>", 8},
      {"CJK, blanks, % and _ are one name", L"<xml><download><file filename='报告 100%_1.txt'/></download></xml>", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CheckWebPullParam(row.text, rules), row.index);
  }
}

// An account that is the logged-in one but no operator number is a parameter error.
TEST(WebXmlTest, LoggedInAccountMustStillBeAnOperatorNumber) {
  // The account "user" equals the logged-in one, which rules out 10, and token and userid are
  // filled, so the 8 can come only from OperatorNumber refusing its four characters.
  const WebAccountRules rules{OperatorNumber, L"user"};
  EXPECT_EQ(CheckWebPullParam(L"<xml><login><account>user</account><token>t</token><userid>u</userid></login></xml>",
                              rules),
            8);
}

// The page's codes and texts of the result table, and an index outside it.
TEST(WebXmlTest, ResultTable) {
  // Indices 12 and -1 lie on either side of the table and give 20004 with an empty text. Index 9
  // has the same code but a text of its own, so the code alone does not tell them apart.
  struct Row {
    int index;
    int code;
    std::wstring text;
  } const rows[] = {
      {0, 0, L"调用成功"},          {1, 10001, L"JS参数不正确，有且只有二个参数"},
      {6, 20001, L"初始化插件失败"}, {7, 20002, L"调用函数不存在或是错误"},
      {8, 20003, L"参数错误"},       {9, 20004, L"Tessaly管家内部错误"},
      {10, 20005, L"已经存在另外一个帐号登录了"}, {11, 20006, L"管家已开启，需点击登陆"},
      {12, 20004, L""},              {-1, 20004, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(webresult::Code(row.index), row.code);
    EXPECT_EQ(webresult::Text(row.index), row.text);
  }
}

// Secrets of the web XML never reach a log line; the rest of the text stays readable.
TEST(WebXmlTest, MaskedForTheLog) {
  // Masking has to work on broken XML as well. With no end tag, everything after the secret's
  // start tag is replaced, so <xml><token>T1</xml becomes <xml><token>***. When the start tag
  // itself is cut, the stars follow the element name directly, because the secret may sit in the
  // rest. Attributes of a complete start tag stay, and an empty element gets no stars.
  struct Row {
    const char* name;
    std::wstring text;
    std::wstring masked;
  } const rows[] = {
      {"token and ticket", L"<xml><login><account>a</account><token>T1</token><tmpticket>K</tmpticket></login></xml>",
       L"<xml><login><account>a</account><token>***</token><tmpticket>***</tmpticket></login></xml>"},
      {"password-like names in any case", L"<Password>p</Password><userPWD>q</userPWD><appSecret>s</appSecret>",
       L"<Password>***</Password><userPWD>***</userPWD><appSecret>***</appSecret>"},
      {"attributes and CDATA", L"<token a=\"1\"><![CDATA[x<y]]></token><b>c</b>",
       L"<token a=\"1\">***</token><b>c</b>"},
      {"unclosed element", L"<xml><token>T1</xml", L"<xml><token>***"},
      {"cut start tag", L"<xml><token x=\"T1", L"<xml><token***"},
      {"empty values", L"<token></token><token/>", L"<token></token><token/>"},
      {"nothing secret", L"<xml><userid>u</userid></xml>", L"<xml><userid>u</userid></xml>"},
      {"not XML", L"a < b > c", L"a < b > c"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The whole output is compared, so a change to text outside the secret elements fails just
    // like a leaked value.
    EXPECT_EQ(MaskWebXml(row.text), row.masked);
  }
}

}  // namespace

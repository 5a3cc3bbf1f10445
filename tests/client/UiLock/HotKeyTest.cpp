#include <gtest/gtest.h>

#include "UiLock/CLockDialog.h"
#include "UiLock/CSetLockPswDlg.h"
#include "UiLock/HotKey.h"

// Key names and hot-key texts: digits, letters and the numeric pad are named, every other
// key is not; without a modifier the hot key reads "无".
TEST(LockHotKey, NamesAndTexts) {
  struct Case {
    unsigned key;
    unsigned modifiers;
    bool valid;
    const wchar_t* name;
    const wchar_t* text;
  };
  const Case cases[] = {
      {'0', kModCtrl, true, L"0", L"Ctrl+0"},
      {'9', kModAlt, true, L"9", L"Alt+9"},
      {'A', kModCtrl | kModAlt, true, L"A", L"Ctrl+Alt+A"},
      {'Z', kModCtrl, true, L"Z", L"Ctrl+Z"},
      {96, kModCtrl | kModAlt, true, L"Num 0", L"Ctrl+Alt+Num 0"},
      {105, kModAlt, true, L"Num 9", L"Alt+Num 9"},
      {'K', 0, true, L"K", L"无"},
      {'/', kModCtrl, false, L"", L"Ctrl+"},
      {':', kModCtrl, false, L"", L"Ctrl+"},
      {'@', kModCtrl, false, L"", L"Ctrl+"},
      {'[', kModCtrl, false, L"", L"Ctrl+"},
      {'z', kModCtrl, false, L"", L"Ctrl+"},
      {95, kModCtrl, false, L"", L"Ctrl+"},
      {106, kModCtrl, false, L"", L"Ctrl+"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidHotKeyCode(c.key), c.valid) << c.key;
    EXPECT_EQ(GetKeyName(c.key), c.name) << c.key;
    EXPECT_EQ(GetHotKeyText(c.key, c.modifiers), c.text) << c.key;
  }
}

// The stored value: key * 16 + 2 (Ctrl) + 1 (Alt); no flag reads as Ctrl+Alt, a key out of
// range as 'K' with the stored modifiers.
TEST(LockHotKey, StoredValueDecodes) {
  struct Case {
    int stored;
    unsigned modifiers;
    unsigned key;
  };
  const Case cases[] = {
      {'L' * 16 + 2, kModCtrl, 'L'},
      {'5' * 16 + 1, kModAlt, '5'},
      {100 * 16 + 3, kModCtrl | kModAlt, 100},
      {'M' * 16, kModCtrl | kModAlt, 'M'},
      {0, kModCtrl | kModAlt, 'K'},
      {'z' * 16 + 2, kModCtrl, 'K'},
      {200 * 16 + 1, kModAlt, 'K'},
      {-1, kModCtrl | kModAlt, 'K'},
  };
  for (const Case& c : cases) {
    const HotKey hotKey = DecodeHotKey(c.stored);
    EXPECT_EQ(hotKey.modifiers, c.modifiers) << c.stored;
    EXPECT_EQ(hotKey.key, c.key) << c.stored;
  }
  EXPECT_EQ(EncodeHotKey({kModCtrl | kModAlt, 'K'}), 75 * 16 + 3);
  EXPECT_EQ(EncodeHotKey({kModAlt, 97}), 97 * 16 + 1);
}

// Up to five wrong passwords in a row ask again; from the sixth on the text points at the
// forgotten-password button.
TEST(LockTexts, WrongPasswordTextChangesAfterFive) {
  for (int count = 1; count <= 5; ++count) EXPECT_EQ(WrongPasswordText(count), L"密码错误，请重新输入") << count;
  for (int count : {6, 7, 50}) EXPECT_EQ(WrongPasswordText(count), L"密码错误，可通过忘记密码重新设置") << count;
}

// A new password: the length error only when neither text has 4 to 10 characters, else the
// two must be equal and non-empty.
TEST(LockTexts, NewPasswordErrors) {
  const std::wstring length = L"密码长度需为4-10个字符";
  const std::wstring differ = L"两次密码不一致，请重新输入";
  struct Case {
    const wchar_t* password;
    const wchar_t* confirm;
    const std::wstring& error;
  };
  const std::wstring none;
  const Case cases[] = {
      {L"", L"", length},          {L"abc", L"abc", length},     {L"abcdefghijk", L"abcdefghijk", length},
      {L"abcd", L"abce", differ},  {L"abcd", L"abc", differ},    {L"abc", L"abcd", differ},
      {L"abcd", L"", differ},      {L"abcd", L"abcd", none},     {L"abcdefghij", L"abcdefghij", none},
      {L"密码密码", L"密码密码", none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NewPasswordError(c.password, c.confirm), c.error) << std::wstring(c.password).size();
  }
}

#include <gtest/gtest.h>

#include <string>

#include "DocUtils/XmlString.h"

namespace {

// A record holding text, released by the fixture.
class XmlStringTest : public ::testing::Test {
 protected:
  void TearDown() override {
    XmlString::Release(source_);
    XmlString::Release(dest_);
  }
  static std::u16string Of(const XmlString& text) {
    return text.pText != nullptr ? std::u16string(text.pText, text.nLength) : std::u16string();
  }

  XmlString source_;
  XmlString dest_;
};

}  // namespace

// Assign copies up to the terminator; null is refused, an empty text gives a one-unit buffer.
TEST_F(XmlStringTest, AssignCopiesTextAndRefusesNull) {
  EXPECT_EQ(XmlString::Assign(nullptr, dest_), 0);
  EXPECT_EQ(dest_.pText, nullptr);
  ASSERT_EQ(XmlString::Assign(u"", dest_), 1);
  EXPECT_EQ(dest_.nLength, 0u);
  ASSERT_NE(dest_.pText, nullptr);
  EXPECT_EQ(dest_.pText[0], 0);
  XmlString::Release(dest_);
  ASSERT_EQ(XmlString::Assign(u"abc\0def", dest_), 1);
  EXPECT_EQ(Of(dest_), u"abc");
}

// Left, Mid and CopyTo at and beyond the ends of a six-unit text.
TEST_F(XmlStringTest, PositionsAtAndBeyondTheEnds) {
  ASSERT_EQ(XmlString::Assign(u"abcdef", source_), 1);
  ASSERT_EQ(XmlString::Left(dest_, 2, source_), 1);
  EXPECT_EQ(Of(dest_), u"abc");
  XmlString::Release(dest_);
  EXPECT_EQ(XmlString::Left(dest_, 7, source_), 0);
  EXPECT_EQ(dest_.pText, nullptr);
  ASSERT_EQ(XmlString::Mid(dest_, source_, 2), 1);
  EXPECT_EQ(Of(dest_), u"cdef");
  XmlString::Release(dest_);
  ASSERT_EQ(XmlString::Mid(dest_, source_, 6), 1);
  EXPECT_EQ(dest_.nLength, 0u);
  EXPECT_EQ(dest_.pText[0], 0);
  XmlString::Release(dest_);
  EXPECT_EQ(XmlString::Mid(dest_, source_, 7), 0);

  char16_t buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  std::int32_t written = -5;
  ASSERT_EQ(XmlString::CopyTo(3, source_, buffer, written), 1);
  EXPECT_EQ(written, 4);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  ASSERT_EQ(XmlString::CopyTo(0, source_, buffer, written), 1);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(buffer[0], 0);
  buffer[0] = u'x';
  EXPECT_EQ(XmlString::CopyTo(7, source_, buffer, written), 0);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(buffer[0], u'x');
}

// Left never reads past the text: an empty record and the terminator's position are refused.
TEST_F(XmlStringTest, LeftRefusesEmptyRecordAndTerminator) {
  EXPECT_EQ(XmlString::Left(dest_, 0, source_), 0);
  EXPECT_EQ(dest_.pText, nullptr);
  ASSERT_EQ(XmlString::Assign(u"abcdef", source_), 1);
  EXPECT_EQ(XmlString::Left(dest_, 6, source_), 0);
  ASSERT_EQ(XmlString::Left(dest_, 5, source_), 1);
  EXPECT_EQ(Of(dest_), u"abcdef");
}

// Copy refuses an empty record and otherwise gives an independent buffer.
TEST_F(XmlStringTest, CopyIsIndependent) {
  EXPECT_EQ(XmlString::Copy(dest_, source_), 0);
  EXPECT_EQ(dest_.pText, nullptr);
  ASSERT_EQ(XmlString::Assign(u"xyz", source_), 1);
  ASSERT_EQ(XmlString::Copy(dest_, source_), 1);
  EXPECT_NE(dest_.pText, source_.pText);
  source_.pText[0] = u'q';
  EXPECT_EQ(Of(dest_), u"xyz");
}

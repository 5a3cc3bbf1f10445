#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "families/FullIds.h"

namespace emu::disk {
namespace {

constexpr char kUser[] = "u13955556666";
constexpr char kOther[] = "u13977778888";
constexpr char kRoot[] = "00019700101000000001";

struct IdCase {
  const char* what;
  std::string id;
  std::string meant;
};

// A full id means its 20-character id only behind the signed-in user's own prefix.
TEST(FullIdsTest, OwnPrefixBeforeTwentyCharactersMeansTheBareId) {
  const std::string root = kRoot;
  const IdCase cases[] = {
      {"bare id", root, root},
      {"own prefix + id", kUser + root, root},
      {"other user's prefix + id", kOther + root, kOther + root},
      {"own prefix + 19 characters", kUser + root.substr(1), kUser + root.substr(1)},
      {"own prefix + 21 characters", kUser + root + "1", kUser + root + "1"},
      {"own prefix alone", kUser, kUser},
      {"empty", "", ""},
  };
  for (const IdCase& c : cases) EXPECT_EQ(BareId(kUser, c.id), c.meant) << c.what;
  EXPECT_EQ(BareId("", root), root) << "no signed-in user";
}

// Every id element of a request, nested, listed or comma-separated, is read as its bare id;
// names and other fields stay as they are.
TEST(FullIdsTest, RequestFieldsCarryBareIds) {
  const std::string root = kRoot;
  const std::string file = "00019700101000000042";
  pugi::xml_document doc;
  const std::string body = "<r><parentCatalogID>" + std::string(kUser) + root + "</parentCatalogID>" +
                           "<contentIDs><ID>" + kUser + file + "</ID><ID>" + kOther + file + "</ID></contentIDs>" +
                           "<contentID>" + kUser + file + ",," + root + "," + "</contentID>" +
                           "<catalogIDList><String>" + kUser + root + "</String></catalogIDList>" +
                           "<coIDLst><item>" + kUser + file + "</item></coIDLst>" +
                           "<catalogName>" + kUser + root + "</catalogName></r>";
  ASSERT_TRUE(doc.load_string(body.c_str()));
  ReadFullIds(doc.child("r"), kUser);
  const pugi::xml_node r = doc.child("r");
  EXPECT_EQ(std::string(r.child_value("parentCatalogID")), root);
  EXPECT_EQ(std::string(r.child("contentIDs").first_child().child_value()), file);
  EXPECT_EQ(std::string(r.child("contentIDs").last_child().child_value()), kOther + file);
  EXPECT_EQ(std::string(r.child_value("contentID")), file + ",," + root + ",");
  EXPECT_EQ(std::string(r.child("catalogIDList").child_value("String")), root);
  EXPECT_EQ(std::string(r.child("coIDLst").child_value("item")), file);
  EXPECT_EQ(std::string(r.child_value("catalogName")), kUser + root);
}

}  // namespace
}  // namespace emu::disk

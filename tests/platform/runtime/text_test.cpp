// Text functions: positions count characters of UTF-8 text, letter case folds ASCII only.
#include "platform/vb/text.h"

#include <gtest/gtest.h>

#include "platform/vb/error.h"

namespace pontivo::vb {
namespace {

TEST(Text, TrimAndCase) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(LTrim("  a "), "a ");
  EXPECT_EQ(RTrim("  a "), "  a");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");  // only blanks, as the classic Trim
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(UCase("Größe h"), "GRößE H");
  EXPECT_EQ(LCase("ABC-Ü"), "abc-Ü");
}

TEST(Text, PositionsCountCharacters) {
  const std::string t = "Größe 5";  // 7 characters, 9 bytes
  EXPECT_EQ(Len(t), 7u);
  EXPECT_EQ(Left(t, 3), "Grö");
  EXPECT_EQ(Right(t, 3), "e 5");
  EXPECT_EQ(Mid(t, 3, 2), "öß");
  EXPECT_EQ(Mid(t, 5), "e 5");
  EXPECT_EQ(Mid(t, 20), "");
  EXPECT_EQ(Left(t, 50), t);
  EXPECT_EQ(InStr(t, "e"), 5u);
  EXPECT_EQ(InStr(t, "ß"), 4u);
  EXPECT_EQ(InStr(6, t, "e"), 0u);
  EXPECT_EQ(InStr(t, "E"), 0u);
  EXPECT_EQ(InStr("G0005", "G"), 1u);
  EXPECT_THROW(Mid(t, 0, 1), VbError);
}

}  // namespace
}  // namespace pontivo::vb

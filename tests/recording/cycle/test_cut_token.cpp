/*
 * Tests CutToken, which returns the text before the first occurrence of a delimiter and leaves in
 * the source only what follows it, at most 2000 characters of it; when the delimiter is absent or
 * empty, it returns an empty token and leaves the source untouched.
 */
#include "recording/cycle/cut_token.h"

#include <gtest/gtest.h>

namespace {

TEST(CutToken, CutsAtTheFirstDelimiter) {
  struct Case { std::string source, delimiter, token, rest; };
  for (const Case& c : {
           Case{"03:27\t183\t176", "\t", "03:27", "183\t176"},
           Case{"2024.03.15 14.05.09", " ", "2024.03.15", "14.05.09"},
           Case{"\tlead", "\t", "", "lead"},            // empty token, source still cut
           Case{"a<>b<>c", "<>", "a", "b<>c"},          // several characters
           Case{"tail\t", "\t", "tail", ""},
       }) {
    std::string source = c.source;
    EXPECT_EQ(CutToken(source, c.delimiter), c.token) << c.source;
    EXPECT_EQ(source, c.rest) << c.source;
  }
}

TEST(CutToken, WithoutTheDelimiterNothingChanges) {
  // An empty delimiter counts as not found, so the source keeps "150".
  for (const std::string delimiter : {"\t", ""}) {
    std::string source = "150";
    EXPECT_EQ(CutToken(source, delimiter), "");
    EXPECT_EQ(source, "150");
  }
}

TEST(CutToken, KeepsAtMost2000CharactersAfterTheCut) {
  // After "head\t" there are 2001 characters; only the first 2000 are kept, so the final "c" is
  // dropped.
  std::string source = "head\t" + std::string(1999, 'a') + "bc";
  EXPECT_EQ(CutToken(source, "\t"), "head");
  EXPECT_EQ(source, std::string(1999, 'a') + "b");

  // Exactly 2000 characters after the cut are kept whole, so the limit is inclusive.
  std::string exact = "h\t" + std::string(2000, 'z');
  CutToken(exact, "\t");
  EXPECT_EQ(exact.size(), 2000u);
}

}  // namespace

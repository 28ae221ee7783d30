#include "platform/core/cp1251.h"
#include "platform/core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(Cp1251, CharactersAndTheirBytes) {
  struct Case { const char* utf8; int byte; };
  for (const Case& c : {Case{"А", 0xC0}, Case{"я", 0xFF}, Case{"Ё", 0xA8}, Case{"ё", 0xB8},
                        Case{"№", 0xB9}, Case{"°", 0xB0}, Case{"«", 0xAB}, Case{"»", 0xBB},
                        Case{"–", 0x96}, Case{"—", 0x97}, Case{"€", 0x88}, Case{"Ђ", 0x80},
                        Case{"џ", 0x9F}, Case{"\u00A0", 0xA0}, Case{"Ї", 0xAF}}) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), Byte(c.byte)) << c.utf8;
    EXPECT_EQ(Cp1251ToUtf8(Byte(c.byte)), c.utf8) << c.utf8;
  }
  EXPECT_EQ(Utf8ToCp1251("T = 25 °C\t"), "T = 25 " + Byte(0xB0) + "C\t");
}

TEST(Cp1251, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += Byte(b);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, WhatItCannotHoldBecomesAQuestionMark) {
  EXPECT_EQ(Utf8ToCp1251("a✓b"), "a?b");         // one character outside the code page
  EXPECT_EQ(Utf8ToCp1251("😀"), "?");             // four bytes, one character
  EXPECT_EQ(Utf8ToCp1251("\xC3\xA9"), "?");       // é is not in Windows-1251
  // Malformed UTF-8: one "?" per bad byte.
  EXPECT_EQ(Utf8ToCp1251("a\xFF" "b"), "a?b");
  EXPECT_EQ(Utf8ToCp1251("\xD0"), "?");           // truncated
  EXPECT_EQ(Utf8ToCp1251("\xE2\x82" "A"), "??A");
  EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "??");      // overlong '/'
  EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "???"); // a surrogate
}

}  // namespace

TEST(Utf16Le, RewrittenFilesKeepEveryUnitWhatDisplaysShowsReplaced) {
  struct Case {
    std::string bytes;  // whole UTF-16LE units
    std::string shown;  // UTF-8 as texts shown to the user get it
  } cases[] = {
      {std::string("\x1F\x04\x30\x04", 4), "Па"},
      {std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},   // a pair: U+1F600
      {std::string("\x00\xD8\x41\x00", 4), "\xEF\xBF\xBD" "A"},   // a lone high surrogate
      {std::string("\x41\x00\x10\xDC", 4), "A\xEF\xBF\xBD"},      // a lone low surrogate
      {std::string("\x00\xDC\x00\xD8", 4), "\xEF\xBF\xBD\xEF\xBF\xBD"},  // reversed pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16LeToUtf8(c.bytes), c.shown);
    EXPECT_EQ(Wtf8ToUtf16Le(Utf16LeToWtf8(c.bytes)), c.bytes) << c.shown;
  }
  EXPECT_EQ(Utf16LeToUtf8(std::string("\x41\x00\x42", 3)), "A\xEF\xBF\xBD");
  EXPECT_EQ(Utf16LeToWtf8(std::string("\x41\x00\x42", 3)), "A") << "the odd byte is the caller's";
}

TEST(Utf8, TextInPiecesIsCutOnlyBeforeAnUnfinishedCharacter) {
  const struct {
    std::string text;
    std::size_t whole;
  } cases[] = {
      {"", 0},
      {"ab", 2},
      {"\xD0\x9B", 2},               // Л
      {"a\xD0", 1},                   // Л's first byte
      {"\xE2\x82\xAC", 3},           // €
      {"a\xE2\x82", 1},               // € without its last byte
      {"\xF0\x9F\x94\xA5", 4},       // a character outside the BMP
      {"a\xF0\x9F\x94", 1},           // the same without its last byte
      {"a\x80\x80\x80\x80", 5},       // stray continuation bytes are not held back
      {"a\xFF", 2},                   // nor a byte that starts nothing
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8WholeLength(c.text), c.whole) << c.text;
}

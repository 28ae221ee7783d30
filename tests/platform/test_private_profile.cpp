/*
 * Tests the portable reading and writing of Windows-style INI files against real files. A fixture
 * gives each test a fresh folder with a Param.ini path and helpers that write and read raw bytes.
 * Encode turns UTF-8 text into each encoding a file may come in. The tests cover case-insensitive
 * Cyrillic lookup, trimming and unquoting, the buffer cut, and defaults for a missing file,
 * section or key. They also check in-place rewrites that keep every other byte and the encoding,
 * and refused writes. On POSIX they check that permissions, symbolic links and unreadable files
 * are handled.
 */
#include "platform/core/private_profile.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/cp1251.h"
#include "platform/core/utf8.h"
#include "tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The names are Cyrillic, so case-insensitive matching has to work beyond ASCII.
const std::string kSection = "Настройки";
const std::string kPort = "Порт_подключения";
const std::string kLevel = "Сложность_интерфейса";

class PrivateProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test has its own folder, removed in TearDown, so FilesInDir can spot a leftover
    // temporary file.
    dir = MakeTempFolder("ini_test_");
    path = (dir / "Param.ini").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  void WriteBytes(const std::string& bytes) const {
    // Binary mode keeps CR LF and the encoding's bytes exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string ReadBytes() const {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  // One character fewer than maxChars comes back: 254 gives at most 253.
  std::string Get(const std::string& section, const std::string& key,
                  const std::string& fallback = "default", int maxChars = 254) const {
    return GetPrivateProfileString(path, section, key, fallback, maxChars);
  }
  std::size_t FilesInDir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
  }

  fs::path dir;
  std::string path;
};

enum class Encoding { Cp1251, Utf8, Utf8Bom, Utf16Le };

std::string Encode(const std::string& utf8, Encoding encoding) {
  switch (encoding) {
    case Encoding::Cp1251: return Utf8ToCp1251(utf8);
    case Encoding::Utf8: return utf8;
    case Encoding::Utf8Bom: return "\xEF\xBB\xBF" + utf8;
    case Encoding::Utf16Le: break;
  }
  // The UTF-16LE form starts with its byte-order mark and writes each code point as one unit, low
  // byte first; 'П', U+041F, becomes 1F 04.
  std::string out = "\xFF\xFE";
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t cp = 0;
    pos += DecodeUtf8(utf8, pos, cp);  // the texts here are well-formed and in the BMP
    out += static_cast<char>(cp & 0xFF);
    out += static_cast<char>(cp >> 8);
  }
  return out;
}

TEST_F(PrivateProfile, ReadsAndRewritesEachEncodingInPlace) {
  // " COM3 " is read as "COM3". On rewrite, the blank before '=' and the key's own spelling stay,
  // and the new value follows '=' directly.
  const std::string before =
      "; настройки ЛОРН\r\n[Настройки]\r\nПорт_подключения = COM3 \r\nСложность_интерфейса=OTK\r\n";
  const std::string after =
      "; настройки ЛОРН\r\n[Настройки]\r\nПорт_подключения =com4\r\nСложность_интерфейса=OTK\r\n";
  for (const Encoding encoding :
       {Encoding::Cp1251, Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16Le}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    WriteBytes(Encode(before, encoding));
    EXPECT_EQ(Get(kSection, kPort), "COM3");
    EXPECT_EQ(Get("НАСТРОЙКИ", "порт_ПОДКЛЮЧЕНИЯ"), "COM3");  // case-insensitive, Cyrillic
    EXPECT_EQ(Get("настройки", "сложность_ИНТЕРФЕЙСА"), "OTK");

    // Although the names are cased differently, the existing line is replaced, and the file keeps
    // its encoding and CR LF endings.
    ASSERT_TRUE(WritePrivateProfileString(path, "настройки", "ПОРТ_подключения", "com4"));
    EXPECT_EQ(ReadBytes(), Encode(after, encoding));
    EXPECT_EQ(Get(kSection, kPort), "com4");
  }
}

TEST_F(PrivateProfile, AMalformedUtf16FileChangesOnlyInTheKeyWritten) {
  // A lone high and a lone low surrogate in lines of their own, and an odd byte at the very end.
  const std::string loneHigh = std::string("\x3B\x00\x00\xD8\x0D\x00\x0A\x00", 8);  // ";" D800 CR LF
  const std::string loneLow = std::string("\x78\x00\x3D\x00\x10\xDC\x0D\x00\x0A\x00", 10);  // "x=" DC10 CR LF
  // substr(2) drops the byte-order mark so the pieces can be joined behind a single one.
  const std::string section = Encode("[Настройки]\r\n", Encoding::Utf16Le).substr(2);
  const auto port = [](const std::string& value) {
    return Encode("Порт_подключения=" + value + "\r\n", Encoding::Utf16Le).substr(2);
  };
  WriteBytes("\xFF\xFE" + loneHigh + section + loneLow + port("COM3") + "\x41");
  EXPECT_EQ(Get(kSection, kPort), "COM3");
  ASSERT_TRUE(WritePrivateProfileString(path, kSection, kPort, "COM4"));
  // Only the port's value changes; the lone surrogates and the odd final byte come back byte for
  // byte.
  EXPECT_EQ(ReadBytes(), "\xFF\xFE" + loneHigh + section + loneLow + port("COM4") + "\x41");
}

TEST_F(PrivateProfile, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(Get(kSection, kPort, "COM1"), "COM1");
  EXPECT_EQ(Get(kSection, kPort, "COM1  "), "COM1");  // trailing blanks of a default dropped
  // The key is in another section and missing from its own, so the default still applies.
  WriteBytes("[Other]\r\nПорт_подключения=COM7\r\n[Настройки]\r\nKey=1\r\n");
  EXPECT_EQ(Get(kSection, kPort, "COM1"), "COM1");
  EXPECT_EQ(Get("Missing", "Key", "0"), "0");
  // Section names match regardless of case: "other" finds [Other].
  EXPECT_EQ(Get("other", kPort), "COM7");
  EXPECT_EQ(Get(kSection, "KEY"), "1");
}

TEST_F(PrivateProfile, ValuesAreTrimmedAndUnquotedAsWindowsDoes) {
  // These lines end with a bare LF.
  WriteBytes("[s]\nplain=\t value with  inner blanks \t\nquoted=\" padded \"\nsingle='x'\n"
             "half=\"open\nempty=\nspaced key  = v=w\n");
  EXPECT_EQ(Get("s", "plain"), "value with  inner blanks");
  // Matching quotes are removed and the blanks inside them kept; a single unmatched opening quote
  // stays part of the value.
  EXPECT_EQ(Get("s", "quoted"), " padded ");
  EXPECT_EQ(Get("s", "single"), "x");
  EXPECT_EQ(Get("s", "half"), "\"open");
  EXPECT_EQ(Get("s", "empty"), "");  // present but empty: not the default
  // Only the first '=' splits the line, and blanks at the end of the key are trimmed.
  EXPECT_EQ(Get("s", "spaced key"), "v=w");
}

TEST_F(PrivateProfile, LongValuesAreCutToTheBuffer) {
  std::string cyrillic;
  for (int i = 0; i < 300; ++i) cyrillic += "ж";
  WriteBytes("[s]\r\nlatin=" + std::string(300, 'x') + "\r\ncyrillic=" + cyrillic + "\r\n");
  EXPECT_EQ(Get("s", "latin"), std::string(253, 'x'));
  // Each 'ж' is two UTF-8 bytes, so 253 characters are 506 bytes and no character is split.
  EXPECT_EQ(Get("s", "cyrillic"), cyrillic.substr(0, 253 * 2));  // characters, not bytes
  // maxChars 4 leaves room for 3 characters; maxChars 1 leaves none.
  EXPECT_EQ(Get("s", "latin", "", 4), "xxx");
  EXPECT_EQ(Get("s", "latin", "", 1), "");
  // A long default is cut the same way.
  EXPECT_EQ(Get("s", "missing", std::string(300, 'd')), std::string(253, 'd'));
}

TEST_F(PrivateProfile, NewFileIsUtf8WithCrLf) {
  ASSERT_TRUE(WritePrivateProfileString(path, kSection, kPort, "COM1"));
  ASSERT_TRUE(WritePrivateProfileString(path, kSection, kLevel, ""));
  // A new file has no byte-order mark, gets CR LF, and its section header is written before the
  // first key.
  EXPECT_EQ(ReadBytes(), "[Настройки]\r\nПорт_подключения=COM1\r\nСложность_интерфейса=\r\n");
  // A value written as empty reads back as empty, not as the default.
  EXPECT_EQ(Get(kSection, kLevel, "0"), "");
  EXPECT_EQ(FilesInDir(), 1u);  // no temporary file left behind
}

TEST_F(PrivateProfile, WritingKeepsEveryOtherLine) {
  const std::string original =
      "; comment\n\n[First]\nA = 1\n\n[Настройки]\n  note without equals\nx=1\n\n\n"
      "[Last]\nz=9";
  WriteBytes(original);

  ASSERT_TRUE(WritePrivateProfileString(path, "first", "a", "2"));  // replaced in place
  ASSERT_TRUE(WritePrivateProfileString(path, kSection, kPort, "COM4"));  // end of its section
  ASSERT_TRUE(WritePrivateProfileString(path, "last", "new", "n"));  // after an unended line
  ASSERT_TRUE(WritePrivateProfileString(path, "Added", "k", "v"));  // section at the end
  // New keys go after the last line of their section, before the blank lines that follow it. The
  // unended "z=9" gets its newline before "new=n" is added.
  EXPECT_EQ(ReadBytes(),
            "; comment\n\n[First]\nA =2\n\n[Настройки]\n  note without equals\nx=1\n"
            "Порт_подключения=COM4\n\n\n[Last]\nz=9\nnew=n\n[Added]\nk=v\n");
  EXPECT_EQ(Get("FIRST", "a"), "2");
}

TEST_F(PrivateProfile, TheFirstOfDuplicatesCounts) {
  // [s] and [S] are the same section; reading and writing use the first k of the first match and
  // leave later duplicates as they are.
  WriteBytes("[s]\r\nk=first\r\nk=second\r\n[S]\r\nk=third\r\n");
  EXPECT_EQ(Get("s", "k"), "first");
  ASSERT_TRUE(WritePrivateProfileString(path, "s", "k", "new"));
  EXPECT_EQ(ReadBytes(), "[s]\r\nk=new\r\nk=second\r\n[S]\r\nk=third\r\n");
}

TEST_F(PrivateProfile, RefusedWritesLeaveTheFileAlone) {
  const std::string original = "[s]\r\nk=v\r\n";
  WriteBytes(original);
  // Each of these would write lines that read back as something else.
  EXPECT_FALSE(WritePrivateProfileString(path, "s", "k", "COM1\r\n[x]"));
  EXPECT_FALSE(WritePrivateProfileString(path, "s]", "k", "v"));
  EXPECT_FALSE(WritePrivateProfileString(path, "s", "a=b", "v"));
  EXPECT_FALSE(WritePrivateProfileString(path, "s", " ", "v"));
  EXPECT_EQ(ReadBytes(), original);

  // A missing parent folder, or a path that is a folder, makes the write fail and the read give
  // the default.
  EXPECT_FALSE(WritePrivateProfileString((dir / "no" / "Param.ini").string(), "s", "k", "v"));
  EXPECT_FALSE(WritePrivateProfileString(dir.string(), "s", "k", "v"));  // a folder
  EXPECT_EQ(GetPrivateProfileString(dir.string(), "s", "k", "d"), "d");
}

#ifndef _WIN32  // POSIX permissions, symbolic links and /proc
TEST_F(PrivateProfile, ReplacingKeepsPermissionsAndLinks) {
  WriteBytes("[s]\nk=1\n");
  // Permissions the test can recognise after the file has been replaced.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const fs::path link = dir / "link.ini";
  fs::create_symlink(path, link);

  // Writing through the link replaces the file it points to, and the link stays a link.
  ASSERT_TRUE(WritePrivateProfileString(link.string(), "s", "k", "2"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(), "[s]\nk=2\n");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Only Param.ini and link.ini remain, so no temporary file is left.
  EXPECT_EQ(FilesInDir(), 2u);
}

TEST_F(PrivateProfile, AFileWhoseReadFailsGivesDefaultsAndIsNeverReplaced) {
  // Reading /proc/self/mem from its start fails with EIO, as a failing disk does.
  fs::create_symlink("/proc/self/mem", path);
  EXPECT_EQ(Get("s", "k"), "default");
  EXPECT_FALSE(WritePrivateProfileString(path, "s", "k", "v"));
  // The failed write leaves the link and its target as they were.
  EXPECT_EQ(fs::read_symlink(path), "/proc/self/mem");
  EXPECT_EQ(FilesInDir(), 1u);
}
#endif

}  // namespace

// Packed bytes come back whole through zlib's own gzip reader, with a gzip header and trailer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "platform/gzip/gzip.h"

namespace {

// zlib's inflate in gzip-only mode: the CRC-32 and the length in the trailer are checked.
std::optional<std::string> Gunzip(const std::string& packed) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  int result = Z_OK;
  char chunk[4096];
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - stream.avail_out);
  }
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return whole ? std::optional(out) : std::nullopt;
}

std::string RandomBytes(std::size_t n) {
  std::mt19937 random(7);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(Gzip, PackedBytesComeBackWhole) {
  std::string json = R"({"MessageName":"CFX.Heartbeat","Source":"lorn.Печь_7"})";
  std::string repeated;
  for (int i = 0; i < 20000; ++i) repeated += json;
  for (const std::string& bytes : {std::string(), json, repeated, RandomBytes(300000)}) {
    SCOPED_TRACE(bytes.size());
    const std::optional<std::string> packed = GzipCompress(bytes);
    ASSERT_TRUE(packed);
    ASSERT_GE(packed->size(), 18u);  // header and trailer at least
    EXPECT_EQ(packed->substr(0, 3), std::string("\x1f\x8b\x08"));  // gzip, deflate
    EXPECT_EQ(Gunzip(*packed), bytes);
  }
  EXPECT_LT(GzipCompress(repeated)->size(), repeated.size() / 100);
}

TEST(Gzip, UnpackingIsBoundedAndRefusesWhatIsNotWhole) {
  std::string repeated(3 << 20, 'x');  // 3 MiB of one byte: a few kilobytes packed
  const std::string packed = *GzipCompress(repeated);
  EXPECT_EQ(GzipDecompress(packed, repeated.size()), repeated);
  EXPECT_FALSE(GzipDecompress(packed, repeated.size() - 1));              // a bomb stops at the limit
  EXPECT_FALSE(GzipDecompress(packed.substr(0, packed.size() - 4), 1 << 30));  // cut short
  EXPECT_FALSE(GzipDecompress("{\"not\":\"gzip\"}", 1 << 30));
  const std::string two = *GzipCompress("ab") + *GzipCompress("cd");  // members one after another
  EXPECT_EQ(GzipDecompress(two, 100), "abcd");
}

}  // namespace

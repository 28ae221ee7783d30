/*
 * Packs bytes into a gzip stream and unpacks one with a size cap, both through zlib with a window
 * size that selects the gzip wrapper. Compression is one deflate call into a buffer sized by
 * deflateBound. Decompression runs in 64 KiB chunks, so the cap is checked before each append.
 */
#include "platform/gzip/gzip.h"

#include <zlib.h>

#include <limits>

namespace {
constexpr int GzipWindowBits = 15 + 16;  // the largest window, with a gzip header and trailer
constexpr int MemoryLevel = 8;           // zlib's default
}  // namespace

std::optional<std::string> GzipCompress(std::string_view bytes) {
  // zlib counts input in uInt, so a larger input cannot be handed over in one call.
  if (bytes.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  std::string packed(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  // deflateBound leaves room for the whole stream, so one call finishes it.
  const int result = deflate(&stream, Z_FINISH);
  // packed shrinks from the bound to what was actually written.
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  return packed;
}

std::optional<std::string> GzipDecompress(std::string_view packed, std::size_t limit) {
  if (packed.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
  z_stream stream{};
  if (inflateInit2(&stream, GzipWindowBits) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string bytes;
  char chunk[1 << 16];
  int result = Z_OK;
  bool tooLarge = false;
  while (true) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof chunk - stream.avail_out;
    // The check comes before appending, so output of exactly limit bytes is accepted and any chunk
    // that would pass it fails.
    if (bytes.size() + produced > limit) {
      tooLarge = true;
      break;
    }
    bytes.append(chunk, produced);
    if (result == Z_STREAM_END && stream.avail_in > 0) {
      inflateReset(&stream);  // a further member, as gzip(1) writes for concatenated files
      continue;
    }
    // Z_BUF_ERROR, when input runs out before the stream ends (as it does for empty input), and
    // any data error end the loop; only Z_STREAM_END counts as success below.
    if (result != Z_OK) break;
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END || tooLarge) return std::nullopt;
  return bytes;
}

/*
 * Reads a text file's bytes and works out its encoding from a byte-order mark, or from whether the
 * bytes are well-formed UTF-8, then keeps the text as UTF-8 with what is needed to write it back
 * in that encoding. ReadEncodedTextFile decodes through DecodeFile; ReplaceEncodedTextFile encodes
 * through EncodeFile and hands the bytes to ReplaceFileAtomically.
 */
#include "platform/core/encoded_text_file.h"

#include <cstdint>
#include <filesystem>
#include <new>
#include <string_view>

#include "platform/core/atomic_file.h"
#include "platform/core/cp1251.h"
#include "platform/core/file_bytes.h"
#include "platform/core/utf8.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

EncodedText DecodeFile(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return {TextFileEncoding::Utf8Bom, std::string(bytes.substr(3)), {}};
  if (bytes.starts_with(kUtf16LeBom)) {
    // Only whole two-byte units are decoded; with 7 bytes, the 5 after the mark give 4 unit bytes,
    // and the 7th byte becomes oddByte.
    const std::string_view units = bytes.substr(2, (bytes.size() - 2) / 2 * 2);
    return {TextFileEncoding::Utf16Le, Utf16LeToWtf8(units), std::string(bytes.substr(2 + units.size()))};
  }
  // Checked only after both marks, so a file without a mark that is pure ASCII counts as UTF-8.
  if (IsValidUtf8(bytes)) return {TextFileEncoding::Utf8, std::string(bytes), {}};
  return {TextFileEncoding::Cp1251, Cp1251ToUtf8(bytes), {}};
}

std::string EncodeFile(const EncodedText& text) {
  switch (text.encoding) {
    case TextFileEncoding::Utf8Bom: return std::string(kUtf8Bom) + text.utf8;
    case TextFileEncoding::Utf16Le: return std::string(kUtf16LeBom) + Wtf8ToUtf16Le(text.utf8) + text.oddByte;
    case TextFileEncoding::Cp1251: return Utf8ToCp1251(text.utf8);
    case TextFileEncoding::Utf8: break;
  }
  return text.utf8;
}

}  // namespace

ReadStatus ReadEncodedTextFile(const std::string& path, EncodedText& text) {
  std::string bytes;
  const ReadStatus status = ReadFileBytes(Utf8Path(path), bytes);
  if (status != ReadStatus::Ok) return status;
  try {
    text = DecodeFile(bytes);
  } catch (const std::bad_alloc&) {
    return ReadStatus::Failed;
  }
  return ReadStatus::Ok;
}

bool ReplaceEncodedTextFile(const std::string& path, const EncodedText& text) {
  return !ReplaceFileAtomically(path, EncodeFile(text));
}

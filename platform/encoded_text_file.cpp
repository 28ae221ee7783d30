/*
 * Reads a text file into UTF-8 while remembering the encoding it came in, and writes edited UTF-8
 * back in that same encoding. DecodeFile and EncodeFile are inverses chosen by EncodedText's
 * encoding, and ReplaceFileBytes puts the encoded bytes in place through a file beside the target
 * and a rename.
 */
#include "platform/encoded_text_file.h"

#include <cstdint>
#include <filesystem>
#include <new>
#include <string_view>

#include "platform/cp1251.h"
#include "platform/file_bytes.h"
#include "platform/system_files.h"
#include "platform/utf8.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// The BOMs are tested first, since FF FE is no valid UTF-8 and would otherwise be read as
// Windows-1251. An empty file is valid UTF-8 and comes back as Utf8.
EncodedText DecodeFile(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return {TextFileEncoding::Utf8Bom, std::string(bytes.substr(3)), {}};
  if (bytes.starts_with(kUtf16LeBom)) {
    // Only whole units are decoded: a 7-byte file gives the BOM, 4 bytes of units and one odd
    // byte, which is kept for EncodeFile to put back.
    const std::string_view units = bytes.substr(2, (bytes.size() - 2) / 2 * 2);
    return {TextFileEncoding::Utf16Le, Utf16LeToWtf8(units), std::string(bytes.substr(2 + units.size()))};
  }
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

// Writes bytes to a new file beside the target and renames it over the target.
bool ReplaceFileBytes(const std::string& path, const std::string& bytes) {
  std::error_code error;
  std::string target = path;
  const std::filesystem::path native = Utf8Path(path);
  // A link is followed so that the file it points to is replaced and the link itself is kept; if
  // resolving fails, the given path is used.
  if (std::filesystem::is_symlink(native, error)) {
    const auto resolved = std::filesystem::weakly_canonical(native, error);
    if (!error) target = Utf8Text(resolved);
  }
  // A file we may not write stays as it is, although its folder would let us replace it.
  if (!MayWriteOrCreate(target)) return false;
  std::string temp;
  OutputFile file = OutputFile::CreateBeside(target, temp);
  if (!file.IsOpen()) return false;
  // Close runs even after a failed write, and the target is renamed over only once all bytes are
  // written, synced and closed.
  bool ok = file.Write(bytes) && file.Sync();
  ok = file.Close() && ok;
  ok = ok && RenameReplacing(temp, target);
  if (!ok) RemoveFile(temp);
  return ok;
}

}  // namespace

ReadStatus ReadEncodedTextFile(const std::string& path, EncodedText& text) {
  std::string bytes;
  const ReadStatus status = ReadFileBytes(Utf8Path(path), bytes);
  if (status != ReadStatus::Ok) return status;
  // When reading or allocation fails, text is left as it was.
  try {
    text = DecodeFile(bytes);
  } catch (const std::bad_alloc&) {
    return ReadStatus::Failed;
  }
  return ReadStatus::Ok;
}

bool ReplaceEncodedTextFile(const std::string& path, const EncodedText& text) {
  return ReplaceFileBytes(path, EncodeFile(text));
}

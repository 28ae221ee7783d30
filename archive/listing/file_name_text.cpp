/*
 * Converts file-name bytes to text, passing each valid UTF-8 run through unchanged and escaping
 * every other byte as one surrogate.
 */
#include "archive/listing/file_name_text.h"

#include "platform/core/utf8.h"

QString FileNameText(std::string_view bytes) {
  QString text;
  std::size_t run = 0;  // the start of the UTF-8 run not yet appended
  for (std::size_t pos = 0; pos < bytes.size();) {
    char32_t cp = 0;
    const std::size_t length = static_cast<unsigned char>(bytes[pos]) < 0x80 ? 1 : DecodeUtf8(bytes, pos, cp);
    if (length > 0) {
      pos += length;
      continue;
    }
    // The valid run before the bad byte is flushed first, so order is kept; byte 0xFF becomes
    // U+DCFF.
    text += QString::fromUtf8(bytes.data() + run, static_cast<qsizetype>(pos - run));
    text += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[pos])));
    run = ++pos;
  }
  return text + QString::fromUtf8(bytes.data() + run, static_cast<qsizetype>(bytes.size() - run));
}

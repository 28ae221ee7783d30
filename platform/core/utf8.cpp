/*
 * Converts between UTF-8, UTF-16LE and a WTF-8 form that keeps unpaired surrogates. DecodeUtf8 is
 * the one validating decoder: IsValidUtf8 loops over it, and Wtf8ToUtf16Le falls back to
 * KeptSurrogate where DecodeUtf8 refuses a sequence. AppendUtf8 is the one encoder that every
 * conversion writes through. DecodeUtf16Le is shared by the lossy and the lossless UTF-16 readers,
 * which differ only in what an unpaired surrogate becomes.
 */
#include "platform/core/utf8.h"

#include <cstdint>
#include <cstring>

std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // The lead byte's top bits choose the length and give the first payload bits, and min is the
  // smallest value that length may carry. For E2 82 AC, cp starts at 2, becomes 0x82, then 0x20AC,
  // which is at least 0x800, so 3 is returned.
  const std::uint8_t lead = byte(pos);
  std::size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Written as a subtraction so that pos + length cannot overflow; pos < size is the caller's
  // promise.
  if (length > text.size() - pos) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  // C0 80 decodes to 0, below min 0x80, and is refused as overlong; ED A0 80 decodes to 0xD800 and
  // is refused as a surrogate.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // A surrogate value is still written, as ED A0..BF 80..BF, which Utf16LeToWtf8 relies on. For
  // example, 0x20AC goes out as E2 82 AC.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    // Reports are mostly ASCII: eight such bytes are passed over at once.
    std::uint64_t eight;
    // memcpy reads the eight bytes with no alignment requirement; one byte with its high bit set
    // hands that position to the decoder instead.
    if (text.size() - pos >= sizeof eight) {
      std::memcpy(&eight, text.data() + pos, sizeof eight);
      if ((eight & 0x8080808080808080ull) == 0) {
        pos += sizeof eight;
        continue;
      }
    }
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(text, pos, cp);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::size_t Utf8WholeLength(std::string_view text) {
  // A sequence is at most 4 bytes: only the last 3 can belong to an unfinished one.
  const std::size_t stop = text.size() > 3 ? text.size() - 3 : 0;
  // Example: for "ab" E2 82, 0x82 is skipped, E2 asks for 3 bytes but only 2 remain from it, so 2
  // is returned and E2 82 waits for the next piece.
  for (std::size_t pos = text.size(); pos > stop; --pos) {
    const auto byte = static_cast<unsigned char>(text[pos - 1]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look for its lead byte
    // A byte of F8 or above is no lead byte and counts as a whole one-byte unit.
    const std::size_t length = byte >= 0xF8 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return text.size() - (pos - 1) < length ? pos - 1 : text.size();
  }
  return text.size();
}

namespace {

// Decodes the whole UTF-16LE units of bytes; an unpaired surrogate goes out as `lone` gives it.
template <class Lone>
std::string DecodeUtf16Le(std::string_view bytes, Lone lone) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](std::size_t i) {
    return static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                 (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
  };
  std::size_t i = 0;
  // The condition i + 1 < size keeps both bytes of a unit in range, so a trailing odd byte is
  // never read here.
  while (i + 1 < bytes.size()) {
    const char16_t first = unit(i);
    i += 2;
    if (first < 0xD800 || first > 0xDFFF) {
      AppendUtf8(out, first);
    } else if (first <= 0xDBFF && i + 1 < bytes.size() && unit(i) >= 0xDC00 && unit(i) <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (unit(i) - 0xDC00));
      i += 2;
    } else {
      AppendUtf8(out, lone(first));
    }
  }
  return out;
}

// The unit of a surrogate kept as three bytes (ED A0..BF 80..BF) at text[pos], or 0.
char16_t KeptSurrogate(std::string_view text, std::size_t pos) {
  if (text.size() - pos < 3) return 0;
  const auto b0 = static_cast<std::uint8_t>(text[pos]), b1 = static_cast<std::uint8_t>(text[pos + 1]),
             b2 = static_cast<std::uint8_t>(text[pos + 2]);
  // ED A0 80 gives 0xD000 | (0x20 << 6) = 0xD800; b1 from A0 to BF covers the whole range D800 to
  // DFFF.
  if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80) return 0;
  return static_cast<char16_t>(0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

}  // namespace

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out = DecodeUtf16Le(bytes, [](char16_t) { return char32_t{0xFFFD}; });
  if (bytes.size() % 2 != 0) AppendUtf8(out, char32_t{0xFFFD});
  return out;
}

std::string Utf16LeToWtf8(std::string_view bytes) {
  // AppendUtf8 writes a surrogate value as its three-byte form.
  return DecodeUtf16Le(bytes, [](char16_t unit) { return char32_t{unit}; });
}

std::string Wtf8ToUtf16Le(std::string_view text) {
  std::string out;
  const auto put = [&](char32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(text, pos, cp);
    if (length > 0) {
      pos += length;
    } else if (const char16_t unit = KeptSurrogate(text, pos)) {
      cp = unit;
      pos += 3;
    } else {
      // Moving on by one byte lets decoding pick up again at the next byte.
      cp = 0xFFFD;
      ++pos;
    }
    // Values above U+FFFF go out as a surrogate pair; a kept surrogate is below 0x10000 and goes
    // out as its own unit.
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

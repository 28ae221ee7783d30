#pragma once
// Bytes packed as one gzip member (RFC 1952: header, deflate data, CRC-32 and length), what .NET's
// GZipStream and every gzip reader take.
#include <optional>
#include <string>
#include <string_view>

// nullopt only when zlib cannot work (no memory).
std::optional<std::string> GzipCompress(std::string_view bytes);

// The bytes of one or more gzip members unpacked; nullopt when they are not gzip, are cut short
// or would unpack to more than limit bytes (a small body must not become gigabytes).
std::optional<std::string> GzipDecompress(std::string_view packed, std::size_t limit);

#pragma once
// Bytes packed as one gzip member (RFC 1952: header, deflate data, CRC-32 and length), what .NET's
// GZipStream and every gzip reader take.
#include <optional>
#include <string>
#include <string_view>

// nullopt only when zlib cannot work (no memory).
std::optional<std::string> GzipCompress(std::string_view bytes);

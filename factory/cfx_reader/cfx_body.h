#pragma once
// An AMQP message's body as the envelopes it carries: gzip unpacked when the content encoding says
// so or the bytes start as gzip, then one JSON envelope or a JSON array of them.
#include <QJsonObject>
#include <string>
#include <string_view>
#include <vector>

// Bodies past this are not read: a message is refused, never unpacked into memory without end.
inline constexpr std::size_t CfxBodyLimit = 16u << 20;

struct CfxBody {
  std::vector<QJsonObject> envelopes;
  std::string error;  // why the body is not CFX; empty when it is
};

CfxBody ReadCfxBody(std::string_view bytes, std::string_view contentEncoding);

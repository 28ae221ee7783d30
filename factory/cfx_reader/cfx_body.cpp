/*
 * Turns the raw bytes of one message body into the JSON envelopes it carries, or into a reason it
 * carries none. The size limit is checked first. Gzip is unpacked under the same limit, a leading
 * UTF-8 byte order mark is dropped, and the text is parsed. A single object becomes one envelope;
 * an array must hold only objects, and at least one.
 */
#include "factory/cfx_reader/cfx_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <optional>

#include "platform/gzip/gzip.h"

namespace {

// Either the content encoding, trimmed and case-folded, is "gzip" (" GZip " matches), or the first
// two bytes are the gzip magic number.
bool IsGzip(std::string_view bytes, std::string_view encoding) {
  if (QByteArray(encoding.data(), qsizetype(encoding.size())).trimmed().toLower() == "gzip") return true;
  return bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';  // JSON never starts so
}

}  // namespace

CfxBody ReadCfxBody(std::string_view bytes, std::string_view contentEncoding) {
  CfxBody body;
  // The limit is checked before unpacking, and GzipDecompress is capped by it as well, so neither
  // the packed nor the unpacked form can exceed it.
  if (bytes.size() > CfxBodyLimit) {
    body.error = "body of " + std::to_string(bytes.size()) + " bytes, more than the limit";
    return body;
  }
  std::optional<std::string> unpacked;
  if (IsGzip(bytes, contentEncoding)) {
    unpacked = GzipDecompress(bytes, CfxBodyLimit);
    if (!unpacked) {
      body.error = "gzip body that does not unpack (damaged, or larger than the limit)";
      return body;
    }
    // bytes now views the unpacked text, which lives in unpacked until the function returns.
    bytes = *unpacked;
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // a BOM some writers add
  QJsonParseError parseError;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    body.error = "not JSON: " + parseError.errorString().toStdString() + " at byte " + std::to_string(parseError.offset);
    return body;
  }
  if (document.isObject()) {
    body.envelopes.push_back(document.object());
    return body;
  }
  // Envelopes from an array; a single item that is not an object voids the whole body, so no
  // partial list is ever returned.
  const QJsonArray array = document.array();
  for (const QJsonValue& item : array) {
    if (!item.isObject()) {
      body.envelopes.clear();
      body.error = "an array item that is not an envelope";
      return body;
    }
    body.envelopes.push_back(item.toObject());
  }
  // A successful read therefore holds at least one envelope.
  if (body.envelopes.empty()) body.error = "an empty array";
  return body;
}

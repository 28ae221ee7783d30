#include "archive/report_tool/list_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "quality/analysis/analysis_text.h"
#include "platform/core/utf8.h"
#include "recording/cycle/report_format.h"
#include "quality/record/record_json.h"
#include "recording/reports/report_names.h"

namespace {

// The bytes a JSON string must escape (controls, the quote, the backslash), and those that must
// be checked for being UTF-8 (all above ASCII).
constexpr auto NotPlain = [] {
  std::array<bool, 256> marked{};
  for (int c = 0; c < 0x20; ++c) marked[c] = true;
  for (int c = 0x80; c < 0x100; ++c) marked[c] = true;
  marked['"'] = marked['\\'] = true;
  return marked;
}();

void AppendEscape(std::string& out, const char* prefix, unsigned char byte) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += prefix;
  out += Hex[byte >> 4];
  out += Hex[byte & 0xF];
}

// A file name is the bytes the system gives, not always UTF-8: a byte that is no part of a UTF-8
// sequence is written as the lone surrogate U+DC80 + byte ("\udcff"), as Python's surrogateescape
// reads it, so the JSON stays valid and the name can be restored (os.fsencode).
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t plain = pos;  // a run that needs no look, appended at once
    while (pos < text.size() && !NotPlain[static_cast<unsigned char>(text[pos])]) ++pos;
    out.append(text, plain, pos - plain);
    if (pos == text.size()) break;
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x80) {
      char32_t cp = 0;
      const std::size_t length = DecodeUtf8(text, pos, cp);
      if (length == 0) AppendEscape(out, "\\udc", c);
      else out.append(text, pos, length);
      pos += std::max<std::size_t>(length, 1);
      continue;
    }
    ++pos;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: AppendEscape(out, "\\u00", c);
    }
  }
  out += '"';
}

// JSON has no NaN or Infinity: such a value is written as null.
void AppendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// A field of the tab-separated list: a control character (a tab would start another field) is
// written as an escape: \t, \n, \r, or \xNN.
void AppendTextField(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: AppendEscape(out, "\\x", byte);
    }
  }
}

std::string_view ShapeJsonName(ReportShape shape) {
  switch (shape) {
    case ReportShape::CutOff: return "cutOff";
    case ReportShape::NotReport: return "notReport";
    case ReportShape::Complete: break;
  }
  return "complete";
}

}  // namespace

ListWriter::ListWriter(std::ostream& out, bool json) : out_(out), json_(json), text_(json ? "[" : "") {}

void ListWriter::Add(const ReportEntry& entry) {
  if (json_) AddJson(entry);
  else AddText(entry);
  first_ = false;
  // Written out in pieces: the list of a large folder need not stand whole in memory.
  if (text_.size() >= 64 * 1024) {
    out_ << text_;
    text_.clear();
  }
}

void ListWriter::Finish() {
  if (json_) text_ += first_ ? "]\n" : "\n]\n";
  out_ << text_;
  text_.clear();
}

void ListWriter::AddQualityJson(const ListedQuality& q) {
  const std::pair<const char*, const std::optional<std::string>*> texts[] = {
      {"oven", &q.oven}, {"product", &q.product}, {"lot", &q.lot}, {"operator", &q.operatorName}};
  for (const auto& [key, value] : texts) {
    text_ += std::string(", \"") + key + "\": ";
    if (*value) AppendJsonString(text_, **value);
    else text_ += "null";
  }
  text_ += ", \"pwi\": ";
  if (q.pwi) AppendJsonNumber(text_, *q.pwi);
  else text_ += "null";
  text_ += ", \"processVerdict\": ";
  if (q.processVerdict) AppendJsonString(text_, VerdictJsonName(*q.processVerdict));
  else text_ += "null";
  text_ += ", \"referenceMaxDelta\": ";
  AppendJsonNumber(text_, q.referenceMaxDelta.value_or(NAN));
}

void ListWriter::AddText(const ReportEntry& entry) {
  const ReportNameColumns columns = SplitReportName(std::string(entry.name));
  text_ += columns.date + '\t' + columns.time + '\t' +
           (entry.durationSeconds ? DurationText(*entry.durationSeconds) : "") + '\t' +
           (entry.verdict ? VerdictText(*entry.verdict) : "") + '\t';
  switch (entry.shape) {
    case ReportShape::CutOff: text_ += "<запись оборвана>"; break;
    case ReportShape::NotReport: text_ += "<не отчет>"; break;
    case ReportShape::Complete: AppendTextField(text_, entry.description.value_or("")); break;
  }
  text_ += '\n';
}

void ListWriter::AddJson(const ReportEntry& entry) {
  text_ += first_ ? "\n  {" : ",\n  {";
  text_ += "\"name\": ";
  AppendJsonString(text_, entry.name);
  text_ += ", \"file\": ";
  AppendJsonString(text_, entry.file);
  text_ += ", \"start\": ";
  AppendJsonString(text_, StampWithColons(std::string(entry.name)));
  text_ += ", \"description\": ";
  if (entry.description && entry.shape == ReportShape::Complete) AppendJsonString(text_, *entry.description);
  else text_ += "null";
  text_ += ", \"durationSeconds\": ";
  AppendJsonNumber(text_, entry.durationSeconds.value_or(NAN));
  text_ += ", \"state\": \"";
  text_ += ShapeJsonName(entry.shape);
  text_ += "\", \"verdict\": ";
  if (entry.verdict) AppendJsonString(text_, VerdictJsonName(*entry.verdict));
  else text_ += "null";
  AddQualityJson(entry.quality);
  text_ += '}';
}

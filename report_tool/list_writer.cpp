/*
 * Formats report entries for the list command as TAB-separated lines or as one JSON array,
 * collecting the text in text_ and writing it to the stream in pieces. Add appends one entry and
 * flushes the buffer once it reaches 64 KiB. Finish must be called once, after the last Add, to
 * close the JSON array and write what remains. first_ marks the first entry, so JSON separators
 * come out right, and every absent value is written as null.
 */
#include "report_tool/list_writer.h"

#include <array>
#include <charconv>

#include "analysis/analysis_text.h"
#include "cycle/report_format.h"
#include "record/record_json.h"
#include "reports/report_names.h"

namespace {

// The bytes a JSON string must escape: controls, the quote and the backslash.
constexpr auto NeedsEscape = [] {
  // One flag per byte value. Bytes 0x80 and up are not flagged, so UTF-8 text passes through
  // unchanged.
  std::array<bool, 256> needs{};
  for (int c = 0; c < 0x20; ++c) needs[c] = true;
  needs['"'] = needs['\\'] = true;
  return needs;
}();

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    // Unflagged bytes are appended as one run, so text with nothing to escape costs a single
    // append.
    const char* const plain = p;  // a run that needs no escape, appended at once
    while (p != end && !NeedsEscape[static_cast<unsigned char>(*p)]) ++p;
    out.append(plain, static_cast<std::size_t>(p - plain));
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p++);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        static constexpr char Hex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 0xF]};
        out.append(escape, sizeof escape);
      }
    }
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
  char buffer[32];
  // to_chars without a format writes the shortest text that reads back as the same double, e.g.
  // 90.5 gives "90.5". The returned ptr marks the end of the written characters.
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace

// In JSON mode the buffer starts with the opening "["; in text mode it starts empty.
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
  // With no entries the output is "[]\n"; otherwise the last object is followed by a line break
  // before the closing bracket.
  if (json_) text_ += first_ ? "]\n" : "\n]\n";
  out_ << text_;
  text_.clear();
}

// Writes into the object AddJson has opened, so every field starts with ", ". The four text keys
// come in a fixed order, then pwi and processVerdict, each null when absent.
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
}

// Five columns per line; a missing duration or verdict leaves its column empty so the TABs still
// line up.
void ListWriter::AddText(const ReportEntry& entry) {
  const ReportNameColumns columns = SplitReportName(std::string(entry.name));
  text_ += columns.date + '\t' + columns.time + '\t' +
           (entry.durationSeconds ? DurationText(*entry.durationSeconds) : "") + '\t' +
           (entry.verdict ? VerdictText(*entry.verdict) : "") + '\t' + entry.description.value_or("") + '\n';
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
  if (entry.description) AppendJsonString(text_, *entry.description);
  else text_ += "null";
  text_ += ", \"durationSeconds\": ";
  if (entry.durationSeconds) AppendJsonNumber(text_, *entry.durationSeconds);
  else text_ += "null";
  text_ += ", \"verdict\": ";
  if (entry.verdict) AppendJsonString(text_, VerdictJsonName(*entry.verdict));
  else text_ += "null";
  AddQualityJson(entry.quality);
  text_ += '}';
}

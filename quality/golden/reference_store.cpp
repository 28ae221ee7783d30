/*
 * Keeps the operator's reference marks in a JSON file and edits the list in memory. Loading checks
 * the file's size and format tag and drops entries missing a name or a report. Each remaining
 * entry goes through MarkReference, so a later entry for the same target and name replaces an
 * earlier one. Saving writes the whole list in one atomic replace, and ReferenceFor prefers a
 * product's mark to a window's.
 */
#include "quality/golden/reference_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "platform/core/atomic_file.h"
#include "platform/core/file_bytes.h"
#include "platform/core/system_files.h"
#include "quality/record/reference_json.h"

namespace {
constexpr const char* FormatName = "lorn-references";
// 4 MiB; a larger file is treated as holding no marks and is not read.
constexpr std::uintmax_t LargestFile = 4 << 20;

bool SameTarget(const ReferenceMark& mark, ReferenceTarget target, const std::string& name) {
  return mark.target == target && mark.name == name;
}
}  // namespace

std::vector<ReferenceMark> LoadReferenceMarks(const std::filesystem::path& file) {
  std::error_code error;
  // On error file_size returns the largest uintmax_t, which also exceeds the limit. error is
  // tested as well, so a missing file gives an empty list.
  if (std::filesystem::file_size(file, error) > LargestFile || error) return {};
  std::string bytes;
  if (ReadFileBytes(file, bytes) != ReadStatus::Ok) return {};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(bytes));
  // A document of another kind, or one without this format tag, means no marks. formatVersion is
  // written on save but not checked here.
  if (!doc.isObject() || doc.object().value("format").toString() != QLatin1String(FormatName)) return {};
  std::vector<ReferenceMark> marks;
  for (const QJsonValue& v : doc.object().value("references").toArray()) {
    const QJsonObject o = v.toObject();
    const QString name = o.value("name").toString(), report = o.value("report").toString();
    if (name.isEmpty() || report.isEmpty()) continue;
    // Only "window" selects a process window; any other or missing value counts as a product.
    const ReferenceTarget target =
        o.value("for").toString() == QLatin1String("window") ? ReferenceTarget::Window : ReferenceTarget::Product;
    // Passing through MarkReference keeps one mark per target and name: with two entries for the
    // same product, the later one wins and sits at the end.
    MarkReference(marks, {target, name.toStdString(), Utf8Path(report.toStdString())});
  }
  return marks;
}

std::optional<std::string> SaveReferenceMarks(const std::filesystem::path& file, const std::vector<ReferenceMark>& marks) {
  QJsonArray list;
  for (const ReferenceMark& m : marks)
    list.append(QJsonObject{{"for", ReferenceTargetName(m.target)},
                            {"name", QString::fromStdString(m.name)},
                            {"report", QString::fromStdString(Utf8Text(m.report))}});
  const QJsonObject o{{"format", FormatName}, {"formatVersion", 1}, {"references", list}};
  // The result is ReplaceFileAtomically's: nullopt when written, else the reason it could not be.
  return ReplaceFileAtomically(Utf8Text(file), QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString());
}

void MarkReference(std::vector<ReferenceMark>& marks, const ReferenceMark& mark) {
  // Removing first keeps at most one mark per target and name; the new mark is appended at the
  // end.
  UnmarkReference(marks, mark.target, mark.name);
  marks.push_back(mark);
}

bool UnmarkReference(std::vector<ReferenceMark>& marks, ReferenceTarget target, const std::string& name) {
  return std::erase_if(marks, [&](const ReferenceMark& m) { return SameTarget(m, target, name); }) > 0;
}

std::optional<ReferenceMark> ReferenceFor(const std::vector<ReferenceMark>& marks, const std::string& product,
                                          const std::string& windowName) {
  // The product is tried before the window. An empty name skips its kind, so a cycle with no
  // product name falls through to the window's mark.
  for (const auto& [target, name] : {std::pair{ReferenceTarget::Product, product}, std::pair{ReferenceTarget::Window, windowName}}) {
    if (name.empty()) continue;
    auto found = std::find_if(marks.begin(), marks.end(), [&](const ReferenceMark& m) { return SameTarget(m, target, name); });
    if (found != marks.end()) return *found;
  }
  return std::nullopt;
}

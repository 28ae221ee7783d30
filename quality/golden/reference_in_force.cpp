/*
 * Reads and writes the reference comparison's settings in Param.ini, loads the report a mark
 * points at into samples, and turns a comparison into the analysis's deviation check.
 * LoadReference is the single gate for both a live cycle (through FindReferenceInForce) and a kept
 * record (through RecordedReferenceCurve). The same file, extension and completeness rules
 * therefore apply to both. The channel and the soak band's bottom come from the analysis and QC
 * settings in the same file, not from the reference section.
 */
#include "quality/golden/reference_in_force.h"

#include <charconv>

#include "quality/analysis/analysis_settings.h"
#include "quality/analysis/stored_analysis.h"
#include "platform/core/private_profile.h"
#include "platform/core/system_files.h"
#include "quality/qc/qc_settings.h"
#include "quality/record/cycle_record.h"
#include "recording/reports/report_loader.h"

namespace {
const std::string LimitKey = "Предел_отклонения", AlignmentKey = "Выравнивание", SoakBottomValue = "зона_выдержки";
std::string IniOf(const std::filesystem::path& dataFolder) { return Utf8Text(dataFolder / "Param.ini"); }
}  // namespace

ReferenceSettings LoadReferenceSettings(const std::filesystem::path& dataFolder) {
  const std::string ini = IniOf(dataFolder);
  ReferenceSettings s;
  s.channel = LoadAnalysisSettings(ini).conformance.channel;
  s.soakBottom = LoadQcSettings(ini).soakLow;
  s.limit = ParseNonNegative(GetPrivateProfileString(ini, ReferenceSection, LimitKey, ""));
  // Only this exact value selects the soak-bottom alignment; any other text, empty included,
  // leaves s.alignment as ReferenceSettings sets it.
  if (GetPrivateProfileString(ini, ReferenceSection, AlignmentKey, "") == SoakBottomValue)
    s.alignment = ReferenceAlignment::SoakBottom;
  return s;
}

bool SaveReferenceSettings(const std::filesystem::path& dataFolder, ReferenceAlignment alignment,
                           const std::optional<double>& limit) {
  const std::string ini = IniOf(dataFolder);
  std::string limitText;
  if (limit) {
    char text[32];
    // to_chars writes the shortest text that reads back to the same double, with a point whatever
    // the locale. With no limit, limitText stays empty, which is stored as no limit.
    limitText.assign(text, std::to_chars(text, text + sizeof text, *limit).ptr);
  }
  // The result is false if either write fails, and the limit is not written once the alignment
  // write has failed.
  return WritePrivateProfileString(ini, ReferenceSection, AlignmentKey,
                                   alignment == ReferenceAlignment::SoakBottom ? SoakBottomValue : "старт") &&
         WritePrivateProfileString(ini, ReferenceSection, LimitKey, limitText);
}

std::optional<LoadedReference> LoadReference(const ReferenceMark& mark, std::string* problem, std::string* reason) {
  // Every failure goes through here. problem gets the full message naming the mark and its file,
  // reason gets the cause alone, and either pointer may be null.
  const auto fail = [&](const std::string& why) {
    if (problem) *problem = "Эталон «" + mark.name + "» не действует: " + Utf8Text(mark.report) + " — " + why;
    if (reason) *reason = why;
    return std::nullopt;
  };
  std::error_code error;
  if (!std::filesystem::is_regular_file(mark.report, error)) return fail("файл не найден");
  // The comparison is case-sensitive, so a name ending in .XLS is refused.
  if (mark.report.extension() != ".xls") return fail("имя отчета должно оканчиваться на .xls");
  LStorage table;
  table.SetColumns(SampleColumnTypes, 4);
  const std::optional<LoadedReport> loaded =
      LoadReport(mark.report.parent_path(), Utf8Text(mark.report.stem()), table);
  if (!loaded) return fail("файл не читается");
  // Unreadable, not a report, empty and cut off are tested in this order, so a cut-off report with
  // no rows is reported as having no samples.
  if (loaded->shape == ReportShape::NotReport || table.RowCount == 0) return fail("в файле нет отсчетов");
  // A report without its closing description line is still being recorded, or its recording was
  // cut off: neither is a whole run to compare with.
  if (loaded->shape == ReportShape::CutOff) return fail("отчет не завершен (еще записывается или прерван)");
  // The cycle record beside the report supplies exact sample times when it can be read; without
  // one, StoredSamples gets an empty time list.
  const std::optional<CycleRecord> record = ReadCycleRecord(RecordPathFor(mark.report));
  LoadedReference reference{mark, StoredSamples(table, record ? record->sampleMs : std::vector<std::int64_t>{}).samples};
  return reference;
}

std::vector<CurvePoint> RecordedReferenceCurve(const CycleRecord& record, const std::filesystem::path& reportPath) {
  const std::optional<ReferenceComparison>& recorded = record.reference;
  // Without a recorded shift there is no offset to place the curve by on this report's time axis,
  // so nothing is returned.
  if (!recorded || !recorded->shiftMs) return {};
  const std::optional<LoadedReference> reference =
      LoadReference({recorded->target, recorded->targetName, reportPath.parent_path() / Utf8Path(recorded->report)});
  if (!reference) return {};
  std::vector<CurvePoint> curve = ChannelCurve(reference->samples, recorded->channel);
  // Example: with a shift of 1500 ms, a reference point at 0 ms moves to 1500 ms, where it lay
  // when the comparison was made.
  for (CurvePoint& p : curve) p.ms += *recorded->shiftMs;
  return curve;
}

ReferenceInForce FindReferenceInForce(const std::filesystem::path& dataFolder, const std::string& product,
                                      const std::string& windowName) {
  ReferenceInForce result;
  const std::optional<ReferenceMark> mark =
      ReferenceFor(LoadReferenceMarks(dataFolder / ReferenceFileName), product, windowName);
  // A marked but unusable reference leaves reference empty and problem set; no mark at all leaves
  // both empty.
  if (mark) result.reference = LoadReference(*mark, &result.problem);
  return result;
}

ReferenceComparison CompareWithLoadedReference(const std::vector<CycleSample>& cycle, const LoadedReference& reference,
                                               const ReferenceSettings& settings) {
  ReferenceComparison comparison = CompareCycleWithReference(cycle, reference.samples, settings);
  // The mark's identity is copied in after comparing, so the record names the reference used.
  // report keeps only the file name, which RecordedReferenceCurve later joins to the report's
  // folder.
  comparison.target = reference.mark.target;
  comparison.targetName = reference.mark.name;
  comparison.report = Utf8Text(reference.mark.report.filename());
  return comparison;
}

void AddDeviationCheck(CycleAnalysis& analysis, const ReferenceComparison& comparison, bool running) {
  // DeviationCheck decides whether there is a check at all; when there is none, the analysis is
  // left unchanged.
  if (const std::optional<Check> check = DeviationCheck(comparison, running)) AddCheck(analysis, *check);
}

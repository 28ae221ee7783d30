#pragma once
// A stored report opened in a window: read into the window's own table with a message when it
// cannot be, the profile its record names for the profile panel, its analysis shown in the
// analysis window, and the correction of its record's lot.
#include <filesystem>
#include <optional>
#include <string>

#include "quality/analysis/stored_analysis.h"
#include "quality/record/cycle_record.h"
#include "recording/reports/report_loader.h"
#include "output/panel_texts/profile_panel.h"

class LStorage;
class MessageBoxes;
class QWidget;
class TAnalysisFrm;

// Reads the report file into samples. When the file cannot be read or is no report the user is
// told in a box, the result is nullopt and samples stay as they were.
std::optional<LoadedReport> OpenReportFile(MessageBoxes& boxes, QWidget* parent, const std::filesystem::path& reportFile,
                                           LStorage& samples);

// The profile panel of a report with a record: the profile the cycle ran, or an empty panel.
ProfilePanel RecordProfilePanel(const CycleRecord& record);

// The analysis window showing an opened report: "Отчет <stamp>", the notes on what the analysis
// rests on, the analysis, and the record's lot and process-window judgement (correctable when the
// report has a record).
void ShowReportAnalysis(TAnalysisFrm& window, const std::string& cycleStamp, const StoredCycleAnalysis& analysis,
                        const std::optional<CycleRecord>& record, bool markable = false);

// Asks for the corrected lot of the report's cycle and rewrites only that in its record
// (atomically; the report stays as it was); record is read again. A record that cannot be
// rewritten is told in a box that does not wait. Without a record, nothing.
void CorrectReportLot(MessageBoxes& boxes, QWidget* parent, const std::filesystem::path& reportFile,
                      std::optional<CycleRecord>& record);

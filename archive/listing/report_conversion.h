#pragma once
// Reading one report file for export, and writing it as PDF, PNG or CSV.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recording/cycle/lstorage.h"
#include "output/export/export_names.h"
#include "output/export/report_pdf.h"
#include "output/export/sample_csv.h"

struct ReportForExport {
  LStorage samples;
  std::string cycleStamp;   // "yyyy.mm.dd hh:mm:ss" for a report named after its start
  std::string description;  // UTF-8; empty for a recording that was cut off
  int skippedLines = 0;     // lines that are neither header, sample nor description
  bool cutOff = false;      // the last line is a sample: the recording never reached its end
};

// Reads the report file into report. Returns the reason it could not be used, in Russian, or
// nullopt. A report that was cut off keeps its last sample (the report list would show it as
// the description); a report without any sample line cannot be used.
std::optional<std::string> ReadReportForExport(const std::filesystem::path& file,
                                               ReportForExport& report);
// The same for the bytes of the report named name ("yyyy.mm.dd hh.mm.ss"), already read.
std::optional<std::string> ReportForExportFromBytes(const std::string& bytes, const std::string& name,
                                                    ReportForExport& report);

// The file to write: without output, beside the report and named like it; into output when it
// is an existing folder (or outputIsFolder); otherwise output itself.
std::filesystem::path ExportPath(const std::filesystem::path& reportFile, ExportFormat format,
                                 const std::optional<std::filesystem::path>& output,
                                 bool outputIsFolder);

// True when writing out would replace the report file itself or its record: the same file,
// whatever names (links, "..", another spelling) lead to it.
bool OverwritesInput(const std::filesystem::path& reportFile, const std::filesystem::path& out);

// Writes the report in the format, atomically: a failure leaves an existing out as it was.
// analysisLines go to the PDF's second page under the verdicts, metadata to the CSV's head, written
// in csvStyle. Returns the reason of a failure, or nullopt. PDF and PNG need a QGuiApplication.
std::optional<std::string> WriteExport(const ReportForExport& report, ExportFormat format,
                                       const std::filesystem::path& out,
                                       const std::vector<std::string>& analysisLines,
                                       const CsvMetadata& metadata, CsvStyle csvStyle,
                                       const std::vector<VerdictLine>& verdicts = {});

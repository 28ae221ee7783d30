/*
 * Builds export file names from the cycle stamp: colons become dots, slashes and backslashes
 * become underscores, then a dot and the format's extension follow.
 */
#include "output/export/export_names.h"

#include <algorithm>

std::string_view ExportExtension(ExportFormat format) {
  switch (format) {
    case ExportFormat::Pdf: return "pdf";
    case ExportFormat::Png: return "png";
    case ExportFormat::Csv: return "csv";
  }
  // Reached only for a value outside the enumerators; ExportFileName then ends in a bare dot.
  return "";
}

std::string StampFileName(std::string_view cycleStamp) {
  std::string name = cycleStamp.empty() ? std::string("report") : std::string(cycleStamp);
  std::replace(name.begin(), name.end(), ':', '.');
  // Whatever else a file name cannot hold on either system.
  std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\'; }, '_');
  return name;
}

std::string ExportFileName(std::string_view cycleStamp, ExportFormat format) {
  std::string name = StampFileName(cycleStamp);
  name += '.';
  name += ExportExtension(format);
  return name;
}

#pragma once
// "Печать" and the exports of the data a window shows: the printed page, the page and the
// analysis as PDF, the chart as PNG, the samples as CSV. The save dialog proposes the cycle's
// name in the folder of the last export (at first the user's documents); an empty table answers
// "Печатать нечего."; a file that cannot be written is told in a box with the reason.
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "output/chart/chart_view.h"
#include "output/export/export_names.h"
#include "quality/analysis/stored_analysis.h"
#include "quality/record/cycle_record.h"

class LStorage;
class MessageBoxes;
class QWidget;

// The data a window shows, as it is printed and exported.
struct ShownCycle {
  const LStorage& samples;
  std::string cycleStamp;   // "yyyy.mm.dd hh:mm:ss"
  std::string description;  // UTF-8
  std::optional<CycleRecord> record;  // the cycle's record, when it has one
};

class ReportCommands {
 public:
  // The proposed path and the dialog's filter in, the chosen path out (empty: cancelled).
  using AskSavePath = std::function<QString(const QString& proposed, const QString& filter)>;
  // askSavePath empty: the system's save dialog. The boxes outlive this.
  ReportCommands(MessageBoxes& boxes, AskSavePath askSavePath);

  void Print(QWidget* parent, const ShownCycle& cycle);
  // analysis: as the analysis window shows it, asked once the path is chosen.
  void SavePdf(QWidget* parent, const ShownCycle& cycle, const std::function<StoredCycleAnalysis()>& analysis);
  void SavePng(QWidget* parent, const ShownCycle& cycle, const ChartView& view);
  void SaveCsv(QWidget* parent, const ShownCycle& cycle);

 private:
  // filter: the dialog's filters, ";;" between them; selectedFilter: in, the one proposed; out, the
  // one the user kept (the proposed one with a test's askSavePath).
  QString AskExportPath(QWidget* parent, const ShownCycle& cycle, ExportFormat format, const QString& filter,
                        QString* selectedFilter = nullptr);
  void ExportWritten(QWidget* parent, const std::optional<std::string>& failure, const QString& path);

  MessageBoxes& boxes_;
  AskSavePath askSavePath_;
  QString exportDir_;  // the folder of the last export, proposed for the next one
};

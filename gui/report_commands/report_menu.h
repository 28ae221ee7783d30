#pragma once
// The items of a window's "Отчет" menu that act on the data it shows: printing, the three
// exports, the analysis window and the profile lines on the chart, with their hints.
class QAction;
class QMenu;

struct ReportMenuItems {
  QAction *Print = nullptr, *SavePdf = nullptr, *SavePng = nullptr, *SaveCsv = nullptr;
  QAction *Analysis = nullptr, *ProfileLines = nullptr;  // ProfileLines is checkable
};

// Appends the items to menu in that order.
ReportMenuItems AddReportMenuItems(QMenu* menu);

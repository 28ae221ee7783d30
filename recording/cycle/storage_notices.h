#pragma once
// What the operator is told when the report folder or its disk refuses a cycle's files: a text
// naming the files concerned (UTF-8, lines split by '\n'), and whether it deserves a message box
// (a failure does; a recovery is only shown in the status bar).
#include <string>

struct StorageNotice {
  std::string text;
  bool box = false;
  friend bool operator==(const StorageNotice&, const StorageNotice&) = default;
};

// The report folder refused the new report, which goes to fallbackPath (empty: nowhere).
StorageNotice FolderRefusedNotice(const std::string& folder, const std::string& fallbackPath);
// The disk refuses the report's lines (failing), or has taken every held line again.
StorageNotice WriteFailingNotice(const std::string& reportPath, bool failing);
// The report stops short; the rest of the cycle is at restPath (empty: it could not be kept).
StorageNotice IncompleteNotice(const std::string& reportPath, const std::string& restPath);
// The cycle's record could not be written beside its report; it is at elsewhere (empty: nowhere).
StorageNotice RecordMovedNotice(const std::string& reportPath, const std::string& elsewhere);

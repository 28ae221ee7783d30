/*
 * Turns a date text into the program's day count, and writes the CFX messages of a folder's cycle
 * records as JSON lines. It keeps the records at or after the given start and sorts them oldest
 * first. One OperatorShift is carried through all the records, so the sort also fixes the order in
 * which that shared state sees them.
 */
#include "archive/report_tool/cfx_backfill.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

#include "platform/core/folder_reader.h"
#include "quality/record/cycle_record.h"

std::optional<double> BackfillDate(const std::string& text) {
  const QString t = QString::fromStdString(text);
  const QDate epoch(1899, 12, 30);  // day 0 of the program's date-times
  // A plain date counts as midnight, giving whole days.
  if (const QDate date = QDate::fromString(t, Qt::ISODate); date.isValid()) return epoch.daysTo(date);
  const QDateTime dateTime = QDateTime::fromString(t, Qt::ISODate).toLocalTime();  // a given offset is kept to
  if (!dateTime.isValid()) return std::nullopt;
  // The time adds its fraction of a day, e.g. 12:00 adds 43200000 / 86400000 = 0.5.
  return epoch.daysTo(dateTime.date()) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

std::optional<int> WriteCfxBackfill(const std::filesystem::path& folder, std::optional<double> since,
                                    const CfxEndpoint& endpoint, std::ostream& out) {
  const FolderReader reader(folder);
  if (!reader.IsOpen()) return std::nullopt;
  std::vector<CycleRecord> records;
  for (const FolderEntry& e : reader.Entries()) {
    // Only regular .json files are tried. A file that does not read as a record is dropped without
    // notice.
    if (!e.regularFile || !e.name.ends_with(".json")) continue;
    std::optional<CycleRecord> record = ReadCycleRecord(folder / Utf8Path(e.name));
    if (record && (!since || record->startDateTime >= *since)) records.push_back(std::move(*record));
  }
  std::sort(records.begin(), records.end(),
            [](const CycleRecord& a, const CycleRecord& b) { return a.startDateTime < b.startDateTime; });
  OperatorShift operators;
  for (const CycleRecord& record : records)
    for (const CfxMessage& m : CycleMessages(endpoint, CycleFactsFromRecord(record), operators)) out << m.json << '\n';
  // The count is of cycles, not of messages written.
  return static_cast<int>(records.size());
}

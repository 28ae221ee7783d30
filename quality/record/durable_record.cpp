#include "quality/record/durable_record.h"

#include <system_error>

#include "platform/core/system_files.h"

bool WriteDurableRecord(const std::filesystem::path& path, const CycleRecord& record) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  const bool written = WriteCycleRecord(path, record);
  // Whole: as long as the text written, and a record when read.
  if (written && std::filesystem::file_size(path, error) == CycleRecordToJson(record).size() && ReadCycleRecord(path) &&
      SyncFile(Utf8Text(path)) && SyncFolder(Utf8Text(path.parent_path())))
    return true;
  // A record that does not read back (a full disk can leave an empty file under the name) is none.
  if (!ReadCycleRecord(path)) std::filesystem::remove(path, error);
  return false;
}

std::filesystem::path KeepRecordDurably(const std::filesystem::path& reportPath, const std::filesystem::path& restPath,
                                        const std::filesystem::path& fallbackDir, const CycleRecord& record) {
  const std::filesystem::path beside = RecordPathFor(reportPath);
  if (WriteDurableRecord(beside, record)) return beside;
  std::filesystem::path elsewhere;
  if (!restPath.empty())
    elsewhere = RecordPathFor(restPath);
  else if (!fallbackDir.empty())
    elsewhere = fallbackDir / beside.filename();
  if (!elsewhere.empty() && elsewhere != beside && WriteDurableRecord(elsewhere, record)) return elsewhere;
  return {};
}

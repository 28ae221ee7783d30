#include "record/durable_record.h"

#include <system_error>

#include "platform/system_files.h"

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

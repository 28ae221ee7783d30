/*
 * Keeps each outgoing message as its own file in one folder, named by a zero-padded sequence and a
 * kind, so that sorting by name gives the order in which messages were added. Add finds the next
 * sequence on its first call, frees space by deleting older files kind by kind, and writes through
 * a temporary file that is flushed and then renamed. Oldest, Remove and SetAside serve the sending
 * side. Every public method takes mutex_, and List and MakeRoom rely on it being held.
 */
#include "factory/outbox/outbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/core/file_bytes.h"
#include "platform/core/folder_reader.h"
#include "platform/core/system_files.h"

namespace {

constexpr std::size_t SequenceDigits = 20;
constexpr const char* KindNames[] = {"cycle", "pulse", "notice"};  // by OutboxKind
constexpr char Extension[] = ".json";

// Example: "00000000000000000042.cycle.json" gives Cycle. A name ending ".json.bad" fails the
// exact comparison of the rest, so set-aside files are neither listed, counted nor numbered.
std::optional<OutboxKind> KindOfName(const std::string& name) {
  // "<20 digits>.<kind>.json", and nothing else (temporary files end otherwise).
  if (name.size() <= SequenceDigits + 1 || name[SequenceDigits] != '.') return std::nullopt;
  if (!std::all_of(name.begin(), name.begin() + SequenceDigits, [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const std::string rest = name.substr(SequenceDigits + 1);
  for (int k = 0; k < 3; ++k)
    if (rest == std::string(KindNames[k]) + Extension) return static_cast<OutboxKind>(k);
  return std::nullopt;
}

// Any name containing ".json.tmp" matches; such files are deleted only during the first Add.
bool IsLeftoverTemporary(const std::string& name) {
  return name.find(std::string(Extension) + ".tmp") != std::string::npos;
}

}  // namespace

Outbox::Outbox(std::filesystem::path folder, std::uintmax_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}

std::vector<OutboxEntry> Outbox::List() const {
  std::vector<OutboxEntry> entries;
  FolderReader reader(folder_);
  for (const FolderEntry& e : reader.Entries()) {
    const std::optional<OutboxKind> kind = KindOfName(e.name);
    if (!kind || !e.regularFile) continue;
    // A file that vanishes between the listing and the reading of its size is skipped.
    const std::optional<FileVersion> version = reader.Version(e.name);
    if (version) entries.push_back({e.name, *kind, version->size});
  }
  // Name order equals sequence order only because every sequence has 20 digits: "…09" sorts before
  // "…10".
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

std::vector<OutboxEntry> Outbox::Waiting() const {
  std::lock_guard lock(mutex_);
  return List();
}

// Example: bound 100, a 60-byte pulse and a 50-byte cycle waiting, 20 bytes incoming, total 130.
// The pulse is deleted, giving 70, and the loop stops. If the total stays above the bound after
// every candidate, the new message is written anyway. A file that cannot be deleted leaves the
// total unchanged.
void Outbox::MakeRoom(std::uintmax_t incoming) {
  std::vector<OutboxEntry> entries = List();
  std::uintmax_t total = incoming;
  for (const OutboxEntry& e : entries) total += e.size;
  for (OutboxKind victim : {OutboxKind::Heartbeat, OutboxKind::Notice, OutboxKind::Cycle}) {
    for (const OutboxEntry& e : entries) {
      if (total <= maxBytes_) return;
      if (e.kind != victim) continue;
      // Within one kind the oldest go first, since entries are sorted by name.
      if (RemoveFile(Utf8Text(folder_ / Utf8Path(e.name)))) {
        total -= e.size;
        ++dropped_;
      }
    }
  }
}

bool Outbox::Add(OutboxKind kind, const std::string& bytes) {
  std::lock_guard lock(mutex_);
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (!nextSequence_) {
    // Continue after the last message a previous run left; clear what a crash left half-written.
    nextSequence_ = 0;
    FolderReader reader(folder_);
    for (const FolderEntry& e : reader.Entries()) {
      if (IsLeftoverTemporary(e.name)) RemoveFile(Utf8Text(folder_ / Utf8Path(e.name)));
      if (KindOfName(e.name)) nextSequence_ = std::max<std::uint64_t>(*nextSequence_, std::stoull(e.name.substr(0, SequenceDigits)) + 1);
    }
  }
  MakeRoom(bytes.size());

  char sequence[SequenceDigits + 1];
  // %020llu pads to 20 digits, so 42 becomes "00000000000000000042"; the buffer has one more byte
  // for the terminator.
  std::snprintf(sequence, sizeof sequence, "%020llu", static_cast<unsigned long long>(*nextSequence_));
  const std::string target =
      Utf8Text(folder_ / Utf8Path(std::string(sequence) + "." + KindNames[static_cast<int>(kind)] + Extension));
  std::string temp;
  OutputFile file = OutputFile::CreateBeside(target, temp);
  // Each step runs only if the previous one succeeded. The rename comes last, so the target name
  // appears only once the file is complete on disk.
  const bool written = file.IsOpen() && file.Write(bytes) && file.Sync() && file.Close() && RenameReplacing(temp, target);
  if (!written) {
    // The sequence is not advanced, so the next Add reuses this number.
    RemoveFile(temp);
    return false;
  }
  ++*nextSequence_;
  return true;
}

std::optional<OutboxMessage> Outbox::Oldest() const {
  std::lock_guard lock(mutex_);
  const std::vector<OutboxEntry> entries = List();
  if (entries.empty()) return std::nullopt;
  OutboxMessage message{entries.front(), {}};
  // A read failure yields nullopt even when messages wait, so the sender simply tries again later.
  if (ReadFileBytes(folder_ / Utf8Path(message.entry.name), message.bytes) != ReadStatus::Ok) return std::nullopt;
  return message;
}

bool Outbox::Remove(const OutboxEntry& entry) {
  std::lock_guard lock(mutex_);
  return RemoveFile(Utf8Text(folder_ / Utf8Path(entry.name)));
}

void Outbox::SetAside(const OutboxEntry& entry) {
  std::lock_guard lock(mutex_);
  const std::string path = Utf8Text(folder_ / Utf8Path(entry.name));
  // With the ".bad" suffix, KindOfName rejects the name, so List skips it. A failed rename is
  // ignored.
  RenameReplacing(path, path + ".bad");
}

#pragma once
// A folder of messages waiting to be sent, one file each, named "<sequence>.<kind>.json" with a
// 20-digit sequence so that the names sort in the order the messages were added. A file is
// complete or absent: it is written under a temporary name, flushed to the disk and renamed.
// Messages leave only by Remove (once the receiver has them) or, when the folder would outgrow
// its bound, by being dropped: the oldest heartbeats first, then the oldest notices, then the
// oldest cycle messages (which the records beside the reports can still give again).
// One Outbox may be shared by the thread that adds and the thread that sends.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum class OutboxKind { Cycle, Heartbeat, Notice };

struct OutboxEntry {
  std::string name;  // the file's name within the folder
  OutboxKind kind = OutboxKind::Cycle;
  std::uintmax_t size = 0;
};

struct OutboxMessage {
  OutboxEntry entry;
  std::string bytes;
};

class Outbox {
 public:
  Outbox(std::filesystem::path folder, std::uintmax_t maxBytes);

  // Writes a message after all others. False when it could not be written (the folder cannot be
  // made, the disk is full); nothing half-written stays behind.
  bool Add(OutboxKind kind, const std::string& bytes);
  // The first message in order, nullopt when none waits (or the first cannot be read now).
  std::optional<OutboxMessage> Oldest() const;
  // Deletes a message that has been delivered. False when it could not be deleted.
  bool Remove(const OutboxEntry& entry);
  // Renames a file that is no message ("<name>.bad"), so it no longer stands first in line.
  void SetAside(const OutboxEntry& entry);

  std::vector<OutboxEntry> Waiting() const;  // in order
  // Messages dropped to keep the bound since this Outbox was made.
  int Dropped() const { return dropped_.load(); }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::vector<OutboxEntry> List() const;  // with mutex_ held
  void MakeRoom(std::uintmax_t incoming);  // with mutex_ held

  const std::filesystem::path folder_;
  const std::uintmax_t maxBytes_;
  mutable std::mutex mutex_;
  std::optional<std::uint64_t> nextSequence_;  // found in the folder at the first Add
  std::atomic<int> dropped_{0};
};

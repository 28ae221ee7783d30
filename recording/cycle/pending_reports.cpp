/*
 * Finished reports wait in a queue, oldest first. Add gives each one a new id, Replaced marks the
 * waiting ones whose path a new report has taken, and Answer removes one entry, deleting its file
 * only on No for an unmarked entry.
 */
#include "recording/cycle/pending_reports.h"

#include <algorithm>

#include "recording/cycle/report_writer.h"

// Ids start at 1 and only grow, so the same path added twice still gets two distinct questions.
void PendingReports::Add(const std::string& path) { entries_.push_back({{nextId_++, path}, false}); }

void PendingReports::Replaced(const std::string& path) {
  for (Entry& e : entries_)
    if (e.question.path == path) e.replaced = true;
}

std::optional<PendingReports::Question> PendingReports::Next() const {
  if (entries_.empty()) return std::nullopt;
  return entries_.front().question;
}

std::optional<std::string> PendingReports::Answer(std::uint64_t id, bool keep) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.question.id == id; });
  if (it == entries_.end()) return std::nullopt;
  std::optional<std::string> discarded;
  // A marked path now names a newer report, so No deletes nothing there.
  if (!keep && !it->replaced) {
    DiscardReport(it->question.path);
    discarded = it->question.path;
  }
  entries_.erase(it);
  return discarded;
}

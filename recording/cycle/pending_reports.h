#pragma once
// Reports whose cycle has ended (description written, file closed) and whose keep-or-delete
// question has not been answered yet, oldest first. The question is asked after the reader's
// hand-off has returned, so the link is read on while it is open and further cycles may start and
// end meanwhile; each answer applies to the file that its question named, and to no other.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

class PendingReports {
 public:
  struct Question {
    std::uint64_t id = 0;
    std::string path;
  };

  void Add(const std::string& path);
  // A new report has taken `path`: the file that waiting questions about that name meant is gone,
  // so answering them deletes nothing (least of all the new report).
  void Replaced(const std::string& path);
  // Every waiting question answered Yes.
  void KeepAll() { entries_.clear(); }
  // The oldest unanswered question; it stays waiting until it is answered.
  std::optional<Question> Next() const;
  // No deletes the question's file, unless a newer report has taken its name since. Returns the
  // path of the file it deleted.
  std::optional<std::string> Answer(std::uint64_t id, bool keep);

 private:
  struct Entry {
    Question question;
    bool replaced = false;
  };
  std::deque<Entry> entries_;
  std::uint64_t nextId_ = 1;
};

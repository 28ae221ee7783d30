// What the operator is told when a cycle's files cannot go where they should: every failure names
// the files it is about and asks for a box; a recovery only shows in the status bar.
#include <gtest/gtest.h>

#include "recording/cycle/storage_notices.h"

namespace {

TEST(StorageNotices, NameTheFilesAndBoxOnlyFailures) {
  const std::string report = "/data/Report/2024.03.15 14.05.09.xls";
  const std::string other = "/home/u/.local/share/lorn/Report/2024.03.15 14.05.09.xls";
  struct Case {
    StorageNotice notice;
    std::vector<std::string> named;  // what the text must name, in this order
    bool box;
  } cases[] = {
      {FolderRefusedNotice("/data/Report", other), {"/data/Report", other}, true},
      {FolderRefusedNotice("/data/Report", ""), {"/data/Report", "только в окне программы"}, true},
      {WriteFailingNotice(report, true), {report, "хранятся в памяти"}, true},
      {WriteFailingNotice(report, false), {report, "возобновлена"}, false},
      {IncompleteNotice(report, other), {report, "неполон", other}, true},
      {IncompleteNotice(report, ""), {report, "неполон", "записать не удалось"}, true},
      {RecordMovedNotice(report, "/elsewhere/2024.03.15 14.05.09.json"), {report, "/elsewhere/2024.03.15 14.05.09.json"}, true},
      {RecordMovedNotice(report, ""), {report, "сохранить не удалось"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice.text);
    std::size_t at = 0;
    for (const std::string& part : c.named) {
      at = c.notice.text.find(part, at);
      ASSERT_NE(at, std::string::npos) << part;
    }
    EXPECT_EQ(c.notice.box, c.box);
  }
}

}  // namespace

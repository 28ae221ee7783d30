#pragma once
// What the benchmarks of stored reports share: a temporary folder for the run, files written
// byte for byte, and reports as the recorder writes them.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "recording/cycle/report_format.h"
#include "recording/cycle/time_text.h"

// A fresh folder under the system's temporary folder, removed at the end.
class BenchDir {
 public:
  BenchDir() {
    std::random_device random;
    do {
      path = std::filesystem::temp_directory_path() / ("bench-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path));
  }
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  std::filesystem::path path;
};

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A report of that many sample lines, one a second, and its description.
inline std::string ReportOfLines(int sampleLines) {
  std::string bytes(ReportHeader);
  for (int i = 0; i < sampleLines; ++i) bytes += SampleLine(i * OneSecond, 20 + i % 250, 25, 30);
  return bytes + DescriptionLine("Плата 1");
}

#pragma once
// The references marked by the operator: for a product or a process window, a kept report that
// every new cycle of it is laid over. Kept in "references.json" in the data folder (beside
// Param.ini), UTF-8 JSON written atomically; a missing or unreadable file means no references.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quality/qc/reference_deviation.h"

inline constexpr const char* ReferenceFileName = "references.json";

struct ReferenceMark {
  ReferenceTarget target = ReferenceTarget::Product;
  std::string name;                 // the product's or the process window's name
  std::filesystem::path report;     // the reference's report file
  friend bool operator==(const ReferenceMark&, const ReferenceMark&) = default;
};

std::vector<ReferenceMark> LoadReferenceMarks(const std::filesystem::path& file);
// Written whole or not at all; the reason (Russian) when it could not be written.
std::optional<std::string> SaveReferenceMarks(const std::filesystem::path& file, const std::vector<ReferenceMark>& marks);

// Marks the report as the reference of that product or window, in place of the one it had.
void MarkReference(std::vector<ReferenceMark>& marks, const ReferenceMark& mark);
// Takes the mark of that product or window away; false when it had none.
bool UnmarkReference(std::vector<ReferenceMark>& marks, ReferenceTarget target, const std::string& name);

// The reference of a cycle: its product's when the product has one, else its process window's.
std::optional<ReferenceMark> ReferenceFor(const std::vector<ReferenceMark>& marks, const std::string& product,
                                          const std::string& windowName);

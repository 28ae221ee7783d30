/*
 * Shares a width between table columns. The sums of the longest words and longest lines decide the
 * case: either every column gets its line and the rest goes to growColumn, or each gets only its
 * word plus a proportional part of what is left.
 */
#include "output/table_layout/column_fit.h"

#include <algorithm>

ColumnFit FitColumns(const std::vector<ColumnNeed>& needs, int available, int growColumn) {
  ColumnFit fit;
  long long wordTotal = 0, lineTotal = 0;
  for (const ColumnNeed& n : needs) {
    wordTotal += n.longestWord;
    lineTotal += std::max(n.longestLine, n.longestWord);
  }
  fit.minimumTotal = static_cast<int>(wordTotal);
  if (needs.empty()) return fit;
  const bool growValid = growColumn >= 0 && growColumn < static_cast<int>(needs.size());
  if (lineTotal <= available) {
    for (const ColumnNeed& n : needs) fit.widths.push_back(std::max(n.longestLine, n.longestWord));
    if (growValid) fit.widths[growColumn] += static_cast<int>(available - lineTotal);
    return fit;
  }
  const long long spare = std::max(0LL, available - wordTotal);
  const long long wanted = lineTotal - wordTotal;  // > 0 here: the lines do not fit
  long long given = 0;
  for (const ColumnNeed& n : needs) {
    const long long share = (std::max(n.longestLine, n.longestWord) - n.longestWord) * spare / wanted;
    fit.widths.push_back(static_cast<int>(n.longestWord + share));
    given += share;
  }
  // What integer division left over goes to the column that would grow anyway.
  if (growValid) fit.widths[growColumn] += static_cast<int>(spare - given);
  return fit;
}

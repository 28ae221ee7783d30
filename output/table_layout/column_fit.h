#pragma once
// Column widths for a table whose cells wrap at word boundaries: no column narrower than its
// longest word (a word is never cut), none wider than its longest line unless width is left over.
#include <vector>

struct ColumnNeed {
  int longestWord = 0;  // the widest single word of the column, margins included
  int longestLine = 0;  // the widest whole cell on one line, margins included
};

struct ColumnFit {
  std::vector<int> widths;
  int minimumTotal = 0;  // the narrowest the table may be: every column at its longest word
};

// Shares `available` between the columns. When everything fits on one line the spare width goes to
// `growColumn`; otherwise each column gets its longest word and the rest is shared in proportion
// to how much each column's lines would still need. When even the words do not fit, every column
// gets its longest word and the total exceeds `available`: the table must be made wider.
ColumnFit FitColumns(const std::vector<ColumnNeed>& needs, int available, int growColumn);

#pragma once
// True elapsed time of the rows of a sample table.
#include <vector>

class LStorage;

// Seconds since the start of the cycle, one per row. A loaded report keeps minutes and seconds
// only ("nn:ss"), so its times fall back to 0 every hour; each such fall adds an hour. Times of a
// live recording, which never fall, come back unchanged.
std::vector<double> TrueElapsedSeconds(const LStorage& samples);

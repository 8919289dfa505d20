#pragma once
// Row loops over large pictures split into bands that run at once: the caller runs bands
// itself and threads kept for the purpose run the others, so a split costs no thread start.
#include <functional>

namespace kernel {

// The bands worth splitting rows into: at most maxBands and the machine's cores, each of at
// least minRows rows; 1 means one go on the calling thread.
int BandCount(int rows, int maxBands, int minRows);

// Runs band(from, to) over [rowFrom, rowTo) cut into `bands` bands of nearly equal rows, and
// returns when all have run; the first band's failure is raised then. Bands run at once on
// several threads, so band must only write what its own rows own. A call from within a band,
// or from several threads at a time, is fine: each caller runs its own bands while no kept
// thread is free.
void RunBands(int bands, int rowFrom, int rowTo, const std::function<void(int, int)>& band);

} // namespace kernel

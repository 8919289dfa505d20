#pragma once
// Times read from a stream's clock. A timestamp is an integer count of the stream's time
// base (1/90000, 1/1000, 1001/30000 of a second): computed from those integers, a time is the
// double nearest the exact value, so 5.232 s reads 5.232 and not 5.23199999999997 (as the
// product with an inexact base, less a start hundreds of seconds in, gives).
#include "platform/media/internal/FFmpeg.h"

#include <cstdint>

namespace media::detail {

// A moment on a stream's clock: `ticks` steps of `base` seconds.
struct Stamp {
    int64_t ticks = 0;
    AVRational base{1, 1};
};

// The seconds from `from` to `to`: the double nearest the exact difference (within a unit in
// the last place when the exact fraction needs more than 53 bits).
double SecondsBetween(Stamp from, Stamp to);

inline double Seconds(Stamp at) {
    return SecondsBetween({0, at.base}, at);
}

} // namespace media::detail

#pragma once
// How a stored picture is shown: stretched to its display aspect when its pixels are not
// square, then turned as the stream's display matrix says (a phone stores a video shot upright
// sideways). Every way out of the player (the reported size, the grabbed frame, the frames the
// hook is given, the display) shows the picture so.
#include "platform/media/internal/FFmpeg.h"

#include <cstddef>
#include <cstdint>

namespace media::detail {

struct Size {
    int width = 0;
    int height = 0;
};

struct Shape {
    AVRational pixel{1, 1}; // a stored pixel's width over its height, as shown
    int turn = 0;           // degrees clockwise: 0, 90, 180 or 270

    bool Square() const { return pixel.num == pixel.den; }
    bool Plain() const { return turn == 0 && Square(); }
    // The stored picture at its display aspect, before the turn.
    Size Stretched(int width, int height) const;
    // The picture as shown: stretched, then turned.
    Size Shown(int width, int height) const;
};

// What the stream states: its sample aspect ratio (a ratio beyond 4:1 either way, or one that
// would make the picture wider than 16384, is damage and left out), and the turn of its display
// matrix, or of its "rotate" tag, to the nearest right angle.
Shape ReadShape(AVFormatContext* format, const AVStream* stream);

// Copies a top-down picture of width x height pixels of `bytes` bytes each (3 or 4), turned
// clockwise by `turn`, into rows that begin at `to` (the top row shown) and lie `toStride`
// apart (negative: bottom-up rows).
void TurnPixels(const std::uint8_t* from, std::ptrdiff_t fromStride, int width, int height,
                int bytes, int turn, std::uint8_t* to, std::ptrdiff_t toStride);

} // namespace media::detail

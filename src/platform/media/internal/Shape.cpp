#include "platform/media/internal/Shape.h"

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace media::detail {

namespace {

constexpr int kMostStretch = 4;
constexpr int kWidestShown = 16384;

// The turn of the display matrix, in degrees clockwise; NaN when the stream has none.
double MatrixTurn(const AVStream* stream) {
    const std::uint8_t* matrix = nullptr;
    std::size_t size = 0;
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 31, 102)
    if (const AVPacketSideData* sd = av_packet_side_data_get(stream->codecpar->coded_side_data,
                                                             stream->codecpar->nb_coded_side_data,
                                                             AV_PKT_DATA_DISPLAYMATRIX)) {
        matrix = sd->data;
        size = sd->size;
    }
#else
    matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
#endif
    // The angle read back turns the other way: a phone's upright video reads -90 (its tag
    // says 90), and is shown turned a quarter clockwise.
    if (matrix && size >= 9 * sizeof(std::int32_t))
        return -av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    if (const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0)) {
        char* end = nullptr;
        const double degrees = std::strtod(tag->value, &end);
        if (end != tag->value) return degrees;
    }
    return NAN;
}

} // namespace

Size Shape::Stretched(int width, int height) const {
    if (Square()) return {width, height};
    // The height is kept and the width takes the aspect, as players (and the command line's
    // scale=iw*sar:ih) do: the rows are the lines the picture was made of, and a 720 x 576
    // frame at 16:9 becomes the familiar 1024 x 576. The width is rounded to the nearest even
    // number: colour is stored for pairs of columns, the converter's even widths are its fast
    // path, and the common sizes come out as players give them (853.3 becomes 854).
    const double exact = static_cast<double>(width) * pixel.num / pixel.den;
    const int even = 2 * static_cast<int>(std::nearbyint(exact / 2));
    return {even < 2 ? 2 : even, height};
}

Size Shape::Shown(int width, int height) const {
    const Size s = Stretched(width, height);
    return turn == 90 || turn == 270 ? Size{s.height, s.width} : s;
}

Shape ReadShape(AVFormatContext* format, const AVStream* stream) {
    Shape shape;
    AVRational sar = av_guess_sample_aspect_ratio(format, const_cast<AVStream*>(stream), nullptr);
    if (sar.num > 0 && sar.den > 0) {
        av_reduce(&sar.num, &sar.den, sar.num, sar.den, 1 << 30);
        const bool modest =
            av_cmp_q(sar, {1, kMostStretch}) >= 0 && av_cmp_q(sar, {kMostStretch, 1}) <= 0;
        const double widest = static_cast<double>(stream->codecpar->width) * sar.num / sar.den;
        if (modest && widest <= kWidestShown) shape.pixel = sar;
    }
    const double turn = MatrixTurn(stream);
    if (std::isfinite(turn)) {
        const long quarters = std::lround(turn / 90) % 4;
        shape.turn = static_cast<int>((quarters + 4) % 4) * 90;
    }
    return shape;
}

void TurnPixels(const std::uint8_t* from, std::ptrdiff_t fromStride, int width, int height,
                int bytes, int turn, std::uint8_t* to, std::ptrdiff_t toStride) {
    const bool across = turn == 90 || turn == 270;
    const int shownWidth = across ? height : width;
    const int shownHeight = across ? width : height;
    const std::ptrdiff_t b = bytes;
    for (int y = 0; y < shownHeight; ++y) {
        // Where the shown row begins in the stored picture, and the step along it.
        const std::uint8_t* src = nullptr;
        std::ptrdiff_t step = 0;
        switch (turn) {
        case 90: // shown (x, y) is stored (y, height - 1 - x)
            src = from + (height - 1) * fromStride + y * b;
            step = -fromStride;
            break;
        case 180:
            src = from + (height - 1 - y) * fromStride + (width - 1) * b;
            step = -b;
            break;
        case 270: // shown (x, y) is stored (width - 1 - y, x)
            src = from + (width - 1 - y) * b;
            step = fromStride;
            break;
        default:
            src = from + y * fromStride;
            step = b;
            break;
        }
        std::uint8_t* dst = to + y * toStride;
        if (bytes == 4)
            for (int x = 0; x < shownWidth; ++x, src += step, dst += 4)
                std::memcpy(dst, src, 4);
        else
            for (int x = 0; x < shownWidth; ++x, src += step, dst += 3)
                std::memcpy(dst, src, 3);
    }
}

} // namespace media::detail

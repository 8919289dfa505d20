#include "platform/media/internal/StreamTime.h"

namespace media::detail {

namespace {

using Wide = __int128;

Wide Magnitude(Wide v) {
    return v < 0 ? -v : v;
}

Wide CommonDivisor(Wide a, Wide b) {
    a = Magnitude(a);
    b = Magnitude(b);
    while (b != 0) {
        const Wide r = a % b;
        a = b;
        b = r;
    }
    return a;
}

} // namespace

double SecondsBetween(Stamp from, Stamp to) {
    // A base with a zero or negative side is no clock: such stamps count as whole seconds.
    const auto valid = [](AVRational b) { return b.num > 0 && b.den > 0 ? b : AVRational{1, 1}; };
    const AVRational a = valid(from.base);
    const AVRational b = valid(to.base);
    // to * b - from * a, over b.den * a.den: both fit 128 bits (63 + 31 + 31 bits a term).
    Wide num = Wide(to.ticks) * b.num * a.den - Wide(from.ticks) * a.num * b.den;
    Wide den = Wide(b.den) * a.den;
    const Wide common = CommonDivisor(num, den);
    if (common > 1) {
        num /= common;
        den /= common;
    }
    constexpr Wide kExact = Wide(1) << 53;
    // Both exact in a double: one division rounds once, to the nearest.
    if (Magnitude(num) <= kExact && den <= kExact)
        return static_cast<double>(num) / static_cast<double>(den);
    return static_cast<double>(static_cast<long double>(num) / static_cast<long double>(den));
}

} // namespace media::detail

// The BMP reader on arbitrary bytes: it must either load a picture or raise EInvalidGraphic.
#include "framework/Bitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    if (size) stream.WriteBuffer(data, Int64(size));
    stream.SetPosition(0);
    auto bitmap = MakeObject<TBitmap>();
    try {
        bitmap->LoadFromStream(stream);
    } catch (const EInvalidGraphic&) {
        return 0;
    } catch (const EOutOfResources&) {
        return 0; // a valid header asking for more than the platform gives
    }
    if (!bitmap->Empty()) {
        // The rows the reader reports must be readable: the last and a few thousand spread
        // over the picture (a run-length file of a few bytes may have millions of rows, and
        // visiting each would find timeouts rather than faults).
        const int height = bitmap->Height();
        const int step = std::max(1, height / 4096);
        volatile std::uint8_t sink = 0;
        for (int y = 0; y < height; y += step)
            sink = sink ^ *static_cast<std::uint8_t*>(bitmap->ScanLine(y));
        sink = sink ^ *static_cast<std::uint8_t*>(bitmap->ScanLine(height - 1));
        (void)sink;
    }
    return 0;
}

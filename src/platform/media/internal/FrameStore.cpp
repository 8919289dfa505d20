#include "platform/media/internal/FrameStore.h"

#include "platform/kernel/Bands.h"

#include <algorithm>
#include <cstring>

namespace media::detail {

namespace {
constexpr std::size_t kConvertSlack = 256;

// The converter forces full chroma into RGB rows of an odd width; asked for it up front, its
// cached context matches the next call instead of being made anew for every grab.
int RgbFlags(int flags, int width) {
    return width % 2 != 0 ? flags | SWS_FULL_CHR_H_INT : flags;
}
} // namespace

BITMAPINFOHEADER BgrConverter::Header(int width, int height) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(Stride(width) * static_cast<std::size_t>(height));
    return h;
}

std::vector<BYTE>& BgrConverter::Convert(const AVFrame& frame, const Shape& shape) {
    const int w = frame.width;
    const int h = frame.height;
    const Size stretched = shape.Stretched(w, h);
    const Size shown = shape.Shown(w, h);
    const std::size_t stride = Stride(shown.width);
    const std::size_t size = stride * static_cast<std::size_t>(shown.height);
    // A stretch filters as FFmpeg's own scaler does by default; the same size only converts.
    const bool stretching = stretched.width != w;
    sws_.reset(sws_getCachedContext(sws_.release(), w, h, static_cast<AVPixelFormat>(frame.format),
                                    stretched.width, stretched.height, AV_PIX_FMT_BGR24,
                                    RgbFlags(stretching ? SWS_BICUBIC : SWS_POINT, stretched.width),
                                    nullptr, nullptr, nullptr));
    // The converter writes whole vector blocks, past the end of a row whose width is not a
    // multiple of them; the first row it writes is the buffer's last, so room is left after it.
    // Every byte the picture covers is written; the slack is never read.
    rows_.resize(size + kConvertSlack);
    if (sws_ && h > 0 && shape.turn == 0) {
        // Writing from the last row upwards turns the top-down picture into DIB row order.
        uint8_t* dst[4] = {rows_.data() + stride * static_cast<std::size_t>(shown.height - 1),
                           nullptr, nullptr, nullptr};
        int dstStride[4] = {-static_cast<int>(stride), 0, 0, 0};
        sws_scale(sws_.get(), frame.data, frame.linesize, 0, h, dst, dstStride);
    } else if (sws_ && h > 0) {
        const std::size_t uprightStride = Stride(stretched.width);
        upright_.resize(uprightStride * static_cast<std::size_t>(stretched.height) + kConvertSlack);
        uint8_t* dst[4] = {upright_.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {static_cast<int>(uprightStride), 0, 0, 0};
        sws_scale(sws_.get(), frame.data, frame.linesize, 0, h, dst, dstStride);
        TurnPixels(upright_.data(), static_cast<std::ptrdiff_t>(uprightStride), stretched.width,
                   stretched.height, 3, shape.turn,
                   rows_.data() + stride * static_cast<std::size_t>(shown.height - 1),
                   -static_cast<std::ptrdiff_t>(stride));
    }
    rows_.resize(size);
    return rows_;
}

void FrameStore::Present(ff::FramePtr frame, bool prepare) {
    std::lock_guard lock(mutex_);
    frame_ = std::move(frame);
    count_.fetch_add(1);
    if (!prepare || !frame_) return;
    BgrRows();
    if (displayWidth_ > 0) ScaleForDisplay(displayWidth_, displayHeight_);
}

void FrameStore::SetShape(const Shape& shape) {
    std::lock_guard lock(mutex_);
    shape_ = shape;
    displayFrame_ = bgrFrame_ = 0;
}

void FrameStore::Clear() {
    std::lock_guard lock(mutex_);
    frame_.reset();
    bgrFrame_ = displayFrame_ = 0;
    // The picture changed (to none): the display repaints.
    count_.fetch_add(1);
}

const std::vector<BYTE>& FrameStore::BgrRows() {
    if (bgrFrame_ != count_.load()) {
        bgr_.Convert(*frame_, shape_);
        bgrFrame_ = count_.load();
    }
    return bgr_.Rows();
}

HRESULT FrameStore::CurrentImage(LONG* bufferSize, BYTE* buffer) {
    if (!bufferSize) return E_POINTER;
    std::lock_guard lock(mutex_);
    if (!frame_) return E_UNEXPECTED;
    const Size shown = shape_.Shown(frame_->width, frame_->height);
    const BITMAPINFOHEADER header = BgrConverter::Header(shown.width, shown.height);
    const std::size_t needed = sizeof header + header.biSizeImage;
    if (!buffer) {
        *bufferSize = static_cast<LONG>(needed);
        return S_OK;
    }
    if (*bufferSize < 0 || static_cast<std::size_t>(*bufferSize) < needed) return E_OUTOFMEMORY;
    const std::vector<BYTE>& rows = BgrRows();
    std::memcpy(buffer, &header, sizeof header);
    // A large frame is copied in bands at once: one thread alone falls well short of what
    // the memory can move.
    const int height = shown.height;
    const std::size_t stride = BgrConverter::Stride(shown.width);
    constexpr int kMinBytesPerBand = 1 << 20;
    const int minRows = static_cast<int>(std::max<std::size_t>(1, kMinBytesPerBand / stride));
    kernel::RunBands(kernel::BandCount(height, 4, minRows), 0, height, [&](int from, int to) {
        const std::size_t at = stride * static_cast<std::size_t>(from);
        std::memcpy(buffer + sizeof header + at, rows.data() + at,
                    stride * static_cast<std::size_t>(to - from));
    });
    return S_OK;
}

bool FrameStore::ScaleForDisplay(int width, int height) {
    if (displayFrame_ == count_.load() && displayWidth_ == width && displayHeight_ == height)
        return true;
    displayFrame_ = 0;
    displayWidth_ = width;
    displayHeight_ = height;
    // Scaled upright to the size that the turn makes the one asked for.
    if (shape_.turn == 90 || shape_.turn == 270) std::swap(width, height);
    // Averaging areas: the right filter for the usual shrink into the window, and a fraction
    // of the bilinear filter's cost there (which spans the whole source); bilinear when enlarging.
    // An odd width is scaled one wider and cut: the converter's odd-width path (full chroma)
    // costs three times as much, for a column nobody tells apart.
    const int scaledWidth = width + width % 2;
    displaySws_.reset(sws_getCachedContext(displaySws_.release(), frame_->width, frame_->height,
                                           static_cast<AVPixelFormat>(frame_->format), scaledWidth,
                                           height, AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr,
                                           nullptr));
    if (!displaySws_) return false;
    // Scaled into rows of our own with room after them (the converter writes whole vector
    // blocks, past the end of narrow rows), then copied into the caller's.
    displayStride_ =
        (static_cast<std::size_t>(scaledWidth) * 4 + kConvertSlack + 63) & ~std::size_t(63);
    displayRows_.resize(displayStride_ * static_cast<std::size_t>(height) + kConvertSlack);
    uint8_t* dst[4] = {displayRows_.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(displayStride_), 0, 0, 0};
    sws_scale(displaySws_.get(), frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
    displayFrame_ = count_.load();
    return true;
}

bool FrameStore::Draw(int width, int height, std::uint32_t* pixels, int stride) {
    std::lock_guard lock(mutex_);
    if (!frame_ || width <= 0 || height <= 0 || !pixels) return false;
    if (!ScaleForDisplay(width, height)) return false;
    if (shape_.turn != 0) {
        const bool across = shape_.turn == 90 || shape_.turn == 270;
        TurnPixels(displayRows_.data(), static_cast<std::ptrdiff_t>(displayStride_),
                   across ? height : width, across ? width : height, 4, shape_.turn,
                   reinterpret_cast<uint8_t*>(pixels), stride);
        return true;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(reinterpret_cast<uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * stride,
                    displayRows_.data() + displayStride_ * static_cast<std::size_t>(y), rowBytes);
    return true;
}

} // namespace media::detail

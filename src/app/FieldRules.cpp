#include "app/FieldRules.h"

#include "rtl/Conversion.h"
#include "rtl/Exception.h"

#include <cmath>

namespace {

// A rate or percentage of 0 or less would divide by zero or turn a size negative.
int PositiveInteger(const String& text, const char* what) {
    int value = StrToInt(text);
    if (value < 1) throw EConvertError("'" + text + "' is not a valid " + what);
    return value;
}

} // namespace

bool FieldGiven(const String& text) {
    return text > " ";
}

int OutputFrameDelay(const String& rateText) {
    if (!FieldGiven(rateText)) return 33;
    const int rate = PositiveInteger(rateText, "frame rate");
    // Above 100 frames a second the delay would be 0: a GIF would play at its viewer's
    // default speed, and an AVI stream cannot have a scale of 0.
    if (rate > 100) throw EConvertError("'" + rateText + "' is not a valid frame rate");
    return 100 / rate;
}

int ZoomPercent(const String& zoomText) {
    if (!FieldGiven(zoomText) || zoomText == "100") return 100;
    return PositiveInteger(zoomText, "zoom");
}

int ZoomedSide(int side, int zoom) {
    long long zoomed = static_cast<long long>(side) * zoom / 100;
    return zoomed < 1 ? 1 : static_cast<int>(zoomed);
}

double CaptureStep(const String& rateText) {
    if (!FieldGiven(rateText)) return 0.33;
    return 1.0 / PositiveInteger(rateText, "frame rate");
}

int CaptureFrames(const String& framesText) {
    if (!FieldGiven(framesText)) return 5;
    return StrToInt(framesText);
}

String TotalCaptureText(const String& rateText, const String& framesText) {
    const double fps = FieldGiven(rateText) ? StrToFloat(rateText) : 3.0;
    const double frames = FieldGiven(framesText) ? StrToFloat(framesText) : 5.0;
    // A division that fails is said as such: the line never shows an infinity or NaN.
    if (fps == 0) throw EZeroDivide("Floating point division by zero");
    const double total = frames / fps;
    if (!std::isfinite(total)) throw EOverflow("Floating point overflow");
    return "Total Capture:" + FloatToStrF(total, ffFixed, 5, 2) + "s";
}

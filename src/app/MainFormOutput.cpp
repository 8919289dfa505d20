// Making and saving the GIF, saving the AVI, and choosing their file names.
#include "app/MainForm.h"

#include "app/AviSaver.h"
#include "app/FieldRules.h"
#include "app/GifBuildInputs.h"
#include "app/GifBuilder.h"
#include "app/OutputName.h"
#include "app/ReplacingFile.h"
#include "movie/ActiveMovie.h"
#include "rtl/Conversion.h"
#include "rtl/Files.h"
#include "rtl/ScopeGuard.h"

const char* const kNoPictureCaptured =
    "No picture was captured: the grid frames are empty. Capture frames from a file with video";
const char* const kNoGridFramesToSave = "There are no grid frames to save: capture frames first";
const char* const kNoGridFramesToBuild =
    "There are no grid frames to make a GIF of: capture frames first";

bool TForm1::BeginStep() {
    if (StepRunning()) return false;
    stepFocus_ = ActiveControl();
    ActiveMovie1->SetShowControls(false);
    ActiveMovie1->SetEnabled(false);
    std::vector<TControl*> buttons{Button1,   Button2,  Button6,   skButton4, skButton3,
                                   Button11,  Button12, skButton2, Button9,   Button7,
                                   skButton5, Button8,  skButton6};
    buttons.insert(buttons.end(), CellButtons.begin(), CellButtons.end());
    for (TControl* b : buttons) {
        stepButtons_.emplace_back(b, b->Enabled());
        b->SetEnabled(false);
    }
    return true;
}

void TForm1::SetStepEnabled(TControl* control, bool enabled) {
    for (auto& [button, after] : stepButtons_)
        if (button == control) {
            after = enabled;
            return;
        }
    control->SetEnabled(enabled);
}

void TForm1::EndStep() {
    for (auto [button, after] : std::exchange(stepButtons_, {}))
        button->SetEnabled(after);
    ActiveMovie1->SetEnabled(true);
    ActiveMovie1->SetShowControls(true);
    if (closing_) workingFiles_.DeleteRange(0, kLastWorkingFileNumber);
    // Disabling the focused button moved the focus on to the next control (Next Step, a
    // read-only name field): a second key press would not run the same step again.
    TWinControl* focus = std::exchange(stepFocus_, nullptr);
    if (focus && !closing_ && ActiveControl() != focus && focus->CanFocus()) focus->SetFocus();
}

bool TForm1::StepRunning() {
    return !ActiveMovie1->ShowControls();
}

bool TForm1::AnyGridFramePictured() {
    const int count = ListView1->Items()->Count();
    for (int i = 0; i < count; ++i) {
        if (ItemSkipped(i) || !workingFiles_.Exists(i + 1)) continue;
        ObjectPtr<TBitmap> frame(CreateObject<TBitmap>());
        frame->LoadFromFile(workingFiles_.FileName(i + 1));
        if (frame->Width() > 0 && frame->Height() > 0) return true;
    }
    return false;
}

void TForm1::LoadGridFrame(int index, TBitmap* bitmap) {
    const int number = index + 1;
    // Removed since the capture (the working folder with it, perhaps): no fault of the video.
    if (!workingFiles_.Exists(number))
        throw Exception("The working bitmap \"" + workingFiles_.FileName(number) +
                        "\" of grid frame " + IntToStr(number) +
                        " is missing: capture frames again");
    bitmap->LoadFromFile(workingFiles_.FileName(number));
    if (bitmap->Width() > 0 && bitmap->Height() > 0) return;
    // Every grab of a file without video fails, and so every frame is empty, as with a picture
    // too small for the cells; a single empty frame is one whose grabs all failed.
    if (!AnyGridFramePictured())
        throw Exception(pictureTooSmallSaid_.empty() ? String(kNoPictureCaptured)
                                                     : pictureTooSmallSaid_);
    throw Exception("No picture was captured for grid frame " + IntToStr(number) +
                    ": capture frames again");
}

void TForm1::BuildGif() {
    if (skRadioButton6->Checked()) skRadioButton2->SetChecked(true);
    TGifBuildSettings settings;
    settings.delay = OutputFrameDelay(skSpinEdit3->Text());
    settings.zoom = ZoomPercent(skSpinEdit4->Text());
    const int count = ListView1->Items()->Count();
    TGifBuildInputs inputs{settings.delay, settings.zoom, {}};
    const auto addInputs = [&](TGifBuildInputs& to, int i) {
        to.AddFrame(workingFiles_.FileName(i + 1), i + 1, skRadioButton2->Checked(),
                    skRadioButton8->Checked(), skRadioButton1->Checked());
    };
    // The preview still shows the last build and nothing it was made of has changed since:
    // that build is the GIF these inputs give ("Save to GIF" makes it first every time).
    for (int i = 0; i < count; ++i)
        if (!ItemSkipped(i)) addInputs(inputs, i);
    // (Only a build gives the preview a GIF: another picture at the same address is no GIF.)
    const auto* shown = dynamic_cast<const TGIFGraphic*>(Image1->Picture()->Graphic());
    if (builtGif_ && shown == builtGif_ && inputs == builtGifInputs_) {
        Label2->SetCaption("Build Animation GIF Finished");
        return;
    }
    builtGif_ = nullptr;
    TGifBuildInputs built{settings.delay, settings.zoom, {}};
    TGifBuilder builder(settings);
    for (int i = 0; i < count; ++i) {
        if (ItemSkipped(i)) continue;
        ShowProgress(i, count);
        addInputs(built, i);
        ObjectPtr<TBitmap> grid(CreateObject<TBitmap>());
        LoadGridFrame(i, grid.get());
        // The switches are read for every frame, as the build expects.
        builder.SetSwitches(skRadioButton2->Checked(), skRadioButton8->Checked(),
                            skRadioButton1->Checked());
        builder.AddGridFrame(grid.get());
    }
    Image1->Picture()->Assign(builder.Result());
    builtGif_ = Image1->Picture()->Graphic();
    builtGifInputs_ = std::move(built);
    Label2->SetCaption("Build Animation GIF Finished");
}

void TForm1::sktempButton9Click(TObject* Sender) {
    if (!BeginStep()) return;
    ScopeGuard end([this] { EndStep(); });
    // A GIF of no frames would be reported as built.
    if (ListedFrameCount() == 0) throw Exception(kNoGridFramesToBuild);
    BuildGif();
}

void TForm1::sktempButton7Click(TObject* Sender) {
    if (!BeginStep()) return;
    ScopeGuard end([this] { EndStep(); });
    CheckOutputName(Edit3->Text(), "GIF", Edit1->Text());
    if (ListedFrameCount() == 0) throw Exception(kNoGridFramesToSave);
    BuildGif();
    TGraphic* gif = Image1->Picture()->Graphic();
    if (!gif || gif->Empty()) throw Exception(kNoGridFramesToSave);
    // Written whatever the name's extension, as the picture's own format.
    SaveReplacing(Edit3->Text(), [gif](TStream& stream) { gif->SaveToStream(stream); });
}

void TForm1::Button8Click(TObject* Sender) {
    if (SaveDialog2->Execute()) Edit3->SetText(SaveDialog2->FileName());
}

void TForm1::skButton6Click(TObject* Sender) {
    if (SaveDialog3->Execute()) skEdit2->SetText(SaveDialog3->FileName());
}

void TForm1::skButton5Click(TObject* Sender) {
    if (!BeginStep()) return;
    ScopeGuard end([this] { EndStep(); });
    CheckOutputName(skEdit2->Text(), "AVI", Edit1->Text());
    if (skRadioButton5->Checked()) skRadioButton2->SetChecked(true);
    TAviSaveSettings settings;
    settings.eightBit = skRadioButton2->Checked();
    settings.scale = OutputFrameDelay(skSpinEdit3->Text());
    settings.zoom = ZoomPercent(skSpinEdit4->Text());
    // With every item left out the file saved before would give way to a video of no frames.
    if (ListedFrameCount() == 0) throw Exception(kNoGridFramesToSave);
    TAviFrameSource source;
    source.count = [this] { return ListView1->Items()->Count(); };
    source.skipped = [this](int i) { return ItemSkipped(i); };
    source.progress = [this](int i, int count) { ShowProgress(i, count); };
    source.load = [this](int i, TBitmap* bitmap) {
        LoadGridFrame(i, bitmap);
        Image1->Picture()->Assign(bitmap);
    };
    SaveGridAvi(skEdit2->Text(), settings, source);
    Label2->SetCaption("Build/Save AVI Finished");
}

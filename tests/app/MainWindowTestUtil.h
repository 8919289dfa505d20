#pragma once
// The main window on the headless display, on a clock the test chooses, with its working
// bitmaps in a folder of the test's own: what the window tests share.
#include "app/MainForm.h"
#include "framework/Application.h"
#include "gif/GIFGraphic.h"
#include "platform/headless/Headless.h"
#include "platform/kernel/Clock.h"
#include "platform/user/NativeEvents.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace apptest {

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture(kernel::Clock& clock, const char* folderPrefix)
        : clockToUse_(clock), dir_(folderPrefix) {}
    void SetUp() override {
        clock_ = std::make_unique<kernel::ScopedClock>(clockToUse_);
        GIFGraphicInit();
        app_ = CreateComponent<TApplication>(nullptr);
        app_->SetTitle("Varnelo");
        app_->CreateForm(Form1);
        form_ = Form1;
        form_->WorkingFiles() = TWorkingFiles({Path("temp")});
        form_->Show();
        Pump();
    }
    void TearDown() override {
        if (app_) app_->Free();
        Form1 = nullptr;
        clock_.reset();
    }
    String Path(const String& name) { return dir_.File(name); }
    void Pump() { headless::HeadlessBackend::PumpMessages(); }
    // A click in the middle of the control, as a user gives it, and what it causes.
    void Click(TControl* control) {
        TPoint p = control->ClientToScreen(Point(control->Width() / 2, control->Height() / 2));
        session_->Click(p.x, p.y);
        Pump();
    }
    // Clicks a step's button and runs the program's own loop. At the step's first wait for
    // which closeNow answers true, the window manager asks the window to close (Alt+F4).
    // Answers how many waits the step made after that; the loop has ended on return.
    int CloseDuringStep(TControl* step, const std::function<bool()>& closeNow) {
        bool closed = false;
        int after = 0;
        form_->OnStepIdle = [&] {
            if (closed) {
                ++after;
            } else if (closeNow()) {
                closed = true;
                user::native::CloseRequested(form_->Handle());
            }
        };
        TPoint p = step->ClientToScreen(Point(step->Width() / 2, step->Height() / 2));
        session_->Click(p.x, p.y);
        app_->Run();
        form_->OnStepIdle = nullptr;
        EXPECT_TRUE(closed) << "the step ended before the window was closed";
        EXPECT_TRUE(app_->Terminated());
        return after;
    }
    // The buttons of the steps (and of the seeks and names they use): while a step runs, every
    // one of them refuses a click, and so each must look disabled.
    std::vector<TControl*> StepButtons() {
        std::vector<TControl*> buttons{
            form_->Button1,   form_->Button2,  form_->Button6,   form_->skButton4, form_->skButton3,
            form_->Button11,  form_->Button12, form_->skButton2, form_->Button9,   form_->Button7,
            form_->skButton5, form_->Button8,  form_->skButton6};
        buttons.insert(buttons.end(), form_->CellButtons.begin(), form_->CellButtons.end());
        return buttons;
    }
    // The names of those that look enabled.
    std::vector<String> EnabledStepButtons() {
        std::vector<String> names;
        for (TControl* c : StepButtons())
            if (c->Enabled())
                names.push_back(c->Name() + " " + static_cast<TskButton*>(c)->Caption());
        return names;
    }
    // The working bitmaps left in the folder of the test's working files.
    std::vector<std::string> WorkingBitmaps() {
        std::vector<std::string> names;
        const std::filesystem::path folder(form_->WorkingFiles().Folder().c_str());
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
    std::vector<headless::RecordedCall> MessageBoxes() {
        std::vector<headless::RecordedCall> boxes;
        for (auto& c : session_->Calls())
            if (c.kind == headless::RecordedCall::Kind::MessageBox) boxes.push_back(c);
        return boxes;
    }
    std::vector<String> MessageBoxTexts() {
        std::vector<String> texts;
        for (auto& box : MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    headless::HeadlessSession session_;
    kernel::Clock& clockToUse_;
    std::unique_ptr<kernel::ScopedClock> clock_;
    test_support::TempFolder dir_;
    TApplication* app_ = nullptr;
    TForm1* form_ = nullptr;
};

} // namespace apptest

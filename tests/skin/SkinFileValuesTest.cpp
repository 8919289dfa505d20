// A skin file's sizes, radius and offsets far out of range: the form, its title bar and the MDI
// frame take them within bounds and paint as with any other file (the sanitizer build stops on
// any overflow on the way).
#include "SkinFileTestUtil.h"
#include "SkinFormTestUtil.h"

#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"
#include "skin/SKMDIForm.h"
#include "support/TempFolder.h"

#include <climits>

namespace {

using skin_test::SkinFileWriter;
using skin_test::SkinFormFixture;

const int kIntItems[] = {tiTitleBarButtonLeftOffsetInt, tiTitleBarButtonRightOffsetInt,
                         tiTitleBarButtonTopInt,        tiFormMinWidthInt,
                         tiFormRoundCornerInt,          tiFormBorderWidthInt};
const std::int32_t kHostile[] = {INT_MAX, INT_MIN};

// The window keeps a region with its middle and both bottom corners in it.
void ExpectShapedLikeAForm(TForm* Form) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(Form->Handle(), r), ERROR);
    const int W = Form->Width(), H = Form->Height();
    EXPECT_TRUE(PtInRegion(r, W / 2, H / 2));
    EXPECT_TRUE(PtInRegion(r, 0, H - 1));
    EXPECT_TRUE(PtInRegion(r, W - 1, H - 1));
    DeleteObject(r);
}

class SkinFileValues : public SkinFormFixture {
protected:
    // A DeepBlue skin file whose one integer item holds Value.
    TskFileTheme* ThemeWith(int Item, std::int32_t Value) {
        SkinFileWriter w;
        w.Int(ThemeItemKeys[Item], Value);
        const std::string name = dir_.File("hostile" + std::to_string(++files_) + ".skn");
        skin_test::WriteFile(name, skin_test::SkinFileOfStyle(DeepBlue, w));
        auto* theme = CreateComponent<TskFileTheme>(form_);
        theme->SetThemeFile(name);
        return theme;
    }
    test_support::TempFolder dir_{"korvid-skin-values-"};
    int files_ = 0;
};

TEST_F(SkinFileValues, TheSkinnedFormKeepsItsValuesInBounds) {
    ShowForm();
    for (int item : kIntItems) {
        for (std::int32_t value : kHostile) {
            SCOPED_TRACE(std::string(ThemeItemKeys[item]) + " = " + std::to_string(value));
            TskFileTheme* theme = ThemeWith(item, value);
            skin_->SetFileTheme(theme);
            skin_->SetUIStyle(FromThemeFile);
            form_->SetBounds(100, 100, 400, 300);
            skin_->Invalidate();
            Pump();
            EXPECT_LE(form_->Width(), Screen->Width()) << "the least width";
            ExpectShapedLikeAForm(form_);
            skin_->SetFileTheme(nullptr);
            theme->Free();
        }
    }
}

TEST_F(SkinFileValues, TheMDIFrameKeepsItsValuesInBounds) {
    TForm* frame = nullptr;
    app_->CreateForm(frame);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBorderStyle(bsSingle);
    frame->SetBounds(0, 0, 500, 400);
    auto* mdi = CreateComponent<TskMDIForm>(frame);
    frame->Show();
    Pump();
    for (int item : kIntItems) {
        for (std::int32_t value : kHostile) {
            SCOPED_TRACE(std::string(ThemeItemKeys[item]) + " = " + std::to_string(value));
            TskFileTheme* theme = ThemeWith(item, value);
            mdi->SetFileTheme(theme);
            mdi->SetUIStyle(FromThemeFile);
            frame->SetBounds(0, 0, 500, 400);
            frame->Invalidate();
            Pump();
            ExpectShapedLikeAForm(frame);
            mdi->SetFileTheme(nullptr);
            theme->Free();
        }
    }
}

} // namespace

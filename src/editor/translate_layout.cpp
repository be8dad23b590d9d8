// Layout of the main window: DoResize, the divider drag, the placement on opening, the
// info and form-filter panes and the re-alignment of the language labels.

#include "editor/translate.h"

#include "core/globals.h"
#include "core/routines.h"
#include "platform/error.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace editor {

using platform::resume;

namespace {

// Gaps and sizes of the layout, in twips.
constexpr double Gap40 = 40;
// Gaps and sizes of the layout, in twips; the later steps of DoResize build on positions that
// earlier steps have just set.
constexpr double Gap80 = 80;
constexpr double Gap100 = 100;
constexpr double DividerWidth = 120;
constexpr double UpperListTop = 300;
// The two divider positions are kept in ten-thousandths of the window height or frame width, so
// 2500 and 7500 mean 25% and 75%. These are the same limits the drag enforces.
constexpr std::int32_t DividerMin = 2500;
constexpr std::int32_t DividerMax = 7500;

// Forces a stored divider position into 2500..7500. For example, 9000 becomes 7500, 1000 becomes
// 2500, and 4000 is kept.
std::int32_t Clamp(std::int32_t value)
{
    if (value < DividerMin)
        return DividerMin;
    if (value > DividerMax)
        return DividerMax;
    return value;
}

// Nearest integer, halves to the even neighbour; kept inside the 32-bit range.
std::int32_t RoundToEven(double value)
{
    // The caller's rounding mode is saved and restored, so only this one rounding uses
    // round-to-nearest. In that mode 2.5 gives 2 and 3.5 gives 4.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double rounded = std::nearbyint(value);
    std::fesetround(saved);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up at
    // the minimum.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min()))
        rounded = std::numeric_limits<std::int32_t>::min(); // also NaN
    if (rounded > std::numeric_limits<std::int32_t>::max())
        rounded = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

// The Top that centres a control of `height` on control c.
double CentredOn(const gui::Control& c, double height) { return c.Top() + (c.Height() - height) / 2; }

} // namespace

// Each handler captures its own index by value, so a drag or label change reports which of the
// three dividers or labels raised it.
void Translate::BindLayoutEvents()
{
    Resize = [this] { Form_Resize(); };
    MouseMove = [this](int button, int shift, double x, double y) { Form_MouseMove(button, shift, x, y); };
    for (int i = 0; i < 3; ++i) {
        imgDiv[i]->MouseDown = [this, i](int b, int s, double x, double y) { imgDiv_MouseDown(i, b, s, x, y); };
        imgDiv[i]->MouseMove = [this, i](int b, int s, double x, double y) { imgDiv_MouseMove(i, b, s, x, y); };
        imgDiv[i]->MouseUp = [this, i](int b, int s, double x, double y) { imgDiv_MouseUp(i, b, s, x, y); };
        lblLanguage[i]->Change = [this, i] { lblLanguage_Change(i); };
    }
}

void Translate::Form_Resize() { DoResize(); }

void Translate::Form_MouseMove(int, int, double, double) {}

// The numbered steps must run in this order, because each reads sizes and positions that an
// earlier step has just written. Every property is set in its own resume call, so one that fails
// does not stop the rest.
void Translate::DoResize()
{
    auto& g = core::g;
    const double W = ScaleWidth();
    const double H = ScaleHeight();

    // 1. Clamp both dividers and keep the clamped values.
    g.FrameHeight = Clamp(g.FrameHeight);
    g.FrameWidth = Clamp(g.FrameWidth);

    // 2. Top bar.
    {
        auto& cmb = *cmbLanguage[1];
        auto& lbl = *lblLanguage[1];
        resume([&] { cmb.SetLeft(W - cmb.Width() - Gap40); });
        resume([&] { lbl.SetLeft(cmb.Left() - lbl.Width() - Gap40); });
        resume([&] { lbl.SetTop(CentredOn(cmb, lbl.Height())); });
        resume([&] { txtSearch->SetWidth(lbl.Left() - txtSearch->Left() - Gap100); });
    }

    // 3. Upper frame.
    auto& upper = *fraTranslate;
    resume([&] { upper.SetWidth(W - upper.Left() - Gap40); });
    // Example: with H = 8000, FrameHeight = 5000 and a frame Top of 400, the height is 3600, which
    // puts the frame's bottom edge at mid-window.
    resume([&] { upper.SetHeight(H * g.FrameHeight / 10000.0 - upper.Top()); });

    // 4. Edit row of the upper frame.
    {
        const double Fw = upper.Width();
        const double Fh = upper.Height();
        resume([&] { lblLen->SetTop(Fh - lblLen->Height() - Gap80); });
        resume([&] { lblLen->SetLeft(Fw - lblLen->Width() - Gap80); });
        resume([&] { txtTranslate->SetTop(Fh - txtTranslate->Height() - Gap40); });
        resume([&] { txtTranslate->SetWidth(lblLen->Left() - txtTranslate->Left() - Gap40); });
        resume([&] { lblTranslate->SetTop(CentredOn(*txtTranslate, lblTranslate->Height())); });
    }

    // 5. Lists of the upper frame.
    {
        const double Fw = upper.Width();
        auto& list = *lstDestination;
        auto& info = *txtInfo[0];
        // The upper list and info box run from 300 down to 40 above the edit box, which step 4 has
        // just placed.
        const double height = txtTranslate->Top() - UpperListTop - Gap40;
        resume([&] { list.SetTop(UpperListTop); });
        resume([&] { list.SetLeft(Gap40); });
        resume([&] { list.SetHeight(height); });
        // The Tag is set to "VIS" by ShowInfo and cleared by HideInfo. The upper half tests it,
        // while the lower half in step 9 tests Visible.
        if (info.Tag() == "VIS") {
            // Example: Fw = 10000 and FrameWidth = 5000 give a list width of 4960, so the list's
            // right edge is at 5000. The info box then gets Left 5120 and Width 4840, leaving the
            // 120-wide divider gap between them.
            resume([&] { list.SetWidth(Fw * g.FrameWidth / 10000.0 - Gap40); });
            resume([&] { info.SetTop(UpperListTop); });
            resume([&] { info.SetHeight(height); });
            resume([&] { info.SetLeft(list.Left() + list.Width() + DividerWidth); });
            resume([&] { info.SetWidth(Fw - info.Left() - Gap40); });
        } else {
            // This leaves a 40 margin on the left and 80 on the right.
            resume([&] { list.SetWidth(Fw - Gap40 - Gap80); });
        }
    }

    // 6. Lower frame.
    auto& lower = *fraSelect;
    // The lower frame starts 100 below the upper frame's bottom edge, which is where the
    // horizontal divider image is placed in step 10.
    resume([&] { lower.SetTop(upper.Top() + upper.Height() + Gap100); });
    resume([&] { lower.SetHeight(H - barStatus->Height() - lower.Top() - Gap100); });
    resume([&] { lower.SetWidth(upper.Width()); });

    // 7. Top row of the lower frame.
    {
        const double Fw = lower.Width();
        auto& cmb = *cmbLanguage[0];
        auto& lbl = *lblLanguage[0];
        resume([&] { lblForms->SetTop(CentredOn(*cmbForms, lblForms->Height())); });
        resume([&] { cmb.SetLeft(Fw - cmb.Width() - Gap80); });
        resume([&] { lbl.SetLeft(cmb.Left() - lbl.Width() - Gap40); });
        resume([&] { lbl.SetTop(CentredOn(cmb, lbl.Height())); });
        resume([&] { lblShowForms->SetWidth(lbl.Left() - lblShowForms->Left() - Gap100); });
    }

    // 8. Bottom rows of the lower frame.
    {
        const double Fw = lower.Width();
        const double Fh = lower.Height();
        auto& interfaceLanguage = *cmbLanguage[3];
        auto& alternative = *cmbLanguage[2];
        resume([&] { interfaceLanguage.SetLeft(Fw - interfaceLanguage.Width() - Gap80); });
        resume([&] { interfaceLanguage.SetTop(Fh - interfaceLanguage.Height() - Gap40); });
        resume([&] { alternative.SetLeft(Fw - alternative.Width() - Gap80); });
        // The alternative-language combo sits 80 above the combo in the bottom row, and both are
        // aligned 80 from the frame's right edge.
        resume([&] { alternative.SetTop(interfaceLanguage.Top() - alternative.Height() - Gap80); });
        resume([&] { lblAlternative[1]->SetTop(CentredOn(alternative, lblAlternative[1]->Height())); });
        resume([&] { lblAlternative[1]->SetWidth(alternative.Left() - lblAlternative[1]->Left() - Gap40); });
        resume([&] { lblAlternative[0]->SetTop(CentredOn(alternative, lblAlternative[0]->Height())); });
        resume([&] { lblLanguage[2]->SetTop(CentredOn(interfaceLanguage, lblLanguage[2]->Height())); });
        resume([&] { lblLanguage[2]->SetLeft(interfaceLanguage.Left() - lblLanguage[2]->Width() - Gap40); });
        resume([&] { proTbar->SetTop(interfaceLanguage.Top()); });
        resume([&] { proTbar->SetWidth(interfaceLanguage.Left() - proTbar->Left() - Gap40); });
        resume([&] { lblTbar->SetTop(interfaceLanguage.Top()); });
    }

    // 9. Lists of the lower frame.
    {
        const double Fw = lower.Width();
        auto& list = *lstSource;
        auto& info = *txtInfo[1];
        // The lower list spans from 40 below the source-language combo to 40 above the alternative
        // label, so steps 7 and 8 must come first.
        const double T = cmbLanguage[0]->Top() + cmbLanguage[0]->Height() + Gap40;
        const double height = lblAlternative[1]->Top() - T - Gap40;
        resume([&] { list.SetTop(T); });
        resume([&] { list.SetHeight(height); });
        resume([&] { list.SetLeft(Gap40); });
        if (info.Visible()) {
            // The lower list and info box copy the upper ones' widths and Left, so the two halves
            // line up in columns under one vertical divider.
            resume([&] { list.SetWidth(lstDestination->Width()); });
            resume([&] { info.SetTop(T); });
            resume([&] { info.SetHeight(height); });
            resume([&] { info.SetLeft(txtInfo[0]->Left()); });
            resume([&] { info.SetWidth(txtInfo[0]->Width()); });
        } else {
            resume([&] { list.SetWidth(Fw - Gap40 - Gap80); });
        }
    }

    // 10. Divider images.
    {
        // This equals the right edge of the upper list from step 5 (40 + Fw·FrameWidth/10000 −
        // 40), so the vertical grips fill the 120 gap in front of the info boxes.
        const double dividerLeft = upper.Width() * g.FrameWidth / 10000.0;
        auto& horizontal = *imgDiv[0];
        resume([&] { horizontal.SetLeft(upper.Left()); });
        resume([&] { horizontal.SetWidth(upper.Width()); });
        resume([&] { horizontal.SetTop(upper.Top() + upper.Height()); });
        resume([&] { horizontal.SetHeight(DividerWidth); });
        resume([&] { imgDiv[1]->SetLeft(dividerLeft); });
        // Top 0 and a frame's height place each vertical grip along the full height of its frame.
        resume([&] { imgDiv[1]->SetTop(0); });
        resume([&] { imgDiv[1]->SetWidth(DividerWidth); });
        resume([&] { imgDiv[1]->SetHeight(upper.Height()); });
        resume([&] { imgDiv[2]->SetLeft(dividerLeft); });
        resume([&] { imgDiv[2]->SetTop(0); });
        resume([&] { imgDiv[2]->SetWidth(DividerWidth); });
        resume([&] { imgDiv[2]->SetHeight(lower.Height()); });
    }
}

// Starts a drag by laying the picDiv bar over the grabbed grip as a preview. The divider itself
// moves only on MouseUp.
void Translate::imgDiv_MouseDown(int index, int button, int, double, double)
{
    if (button != gui::vbLeftButton)
        return;
    auto& bar = *picDiv;
    if (index == 0) {
        const auto& grip = *imgDiv[0];
        resume([&] { bar.SetLeft(grip.Left()); });
        resume([&] { bar.SetTop(grip.Top()); });
        resume([&] { bar.SetWidth(grip.Width()); });
        resume([&] { bar.SetHeight(grip.Height()); });
    } else {
        // The grip's Left inside the upper frame, used unchanged on the window.
        const auto& grip = *imgDiv[1];
        resume([&] { bar.SetLeft(grip.Left()); });
        resume([&] { bar.SetTop(fraTranslate->Top()); });
        resume([&] { bar.SetWidth(grip.Width()); });
        // The bar is made tall enough to reach from the top of the upper frame to the bottom of
        // the lower frame.
        resume([&] { bar.SetHeight(fraSelect->Top() + fraSelect->Height() - fraTranslate->Top()); });
    }
    resume([&] {
        bar.SetVisible(true);
        // The bar is brought to the front so it is drawn over the lists and info boxes while
        // dragging.
        bar.ZOrderTop();
    });
    Dragging = true;
}

void Translate::imgDiv_MouseMove(int index, int, int, double x, double y)
{
    if (!Dragging)
        return;
    auto& bar = *picDiv;
    if (index == 0) {
        const double H = ScaleHeight();
        // y is relative to the grip. The bar's Top is held within 25%..75% of the window height,
        // matching the range Clamp enforces.
        const double pos = imgDiv[0]->Top() + y - 30;
        const double low = 0.25 * H;
        const double high = 0.75 * H;
        resume([&] { bar.SetTop(pos < low ? low : pos > high ? high : pos); });
    } else {
        const double pos = imgDiv[1]->Left() + x + 60;
        const double low = fraTranslate->Left() + 0.25 * fraTranslate->Width();
        const double high = fraTranslate->Left() + 0.75 * fraTranslate->Width();
        // The limits are tested against pos, but a bar stopped at a limit is placed 60 to the left
        // of it, while an unclamped bar is placed at pos itself.
        resume([&] { bar.SetLeft(pos < low ? low - 60 : pos > high ? high - 60 : pos); });
    }
}

void Translate::imgDiv_MouseUp(int index, int, int, double, double)
{
    if (!Dragging)
        return;
    auto& g = core::g;
    auto& bar = *picDiv;
    // A frame or window of no size gives no position; the divider then stays where it was.
    if (index == 0) {
        const double H = ScaleHeight();
        // Example: a bar Top of 3000 in a window of height 8000 gives 3750. The value is not
        // clamped here; DoResize's first step clamps it.
        if (H > 0)
            g.FrameHeight = RoundToEven(bar.Top() / H * 10000.0);
    } else {
        const double width = fraTranslate->Width();
        if (width > 0)
            g.FrameWidth = RoundToEven((bar.Left() - fraTranslate->Left()) / width * 10000.0);
    }
    resume([&] { bar.SetVisible(false); });
    Dragging = false;
    DoResize();
}

// A positive WindowState wins, and the stored size is then ignored. Otherwise a positive stored
// Height means a placement was saved, and each other field is applied only when it is above zero.
// Without either, the form is centred.
void Translate::ApplyWindowPlacement()
{
    const auto& placement = core::g.MainFormWindow;
    if (placement.WindowState > 0) {
        resume([&] { SetWindowState(placement.WindowState); });
        return;
    }
    if (placement.Height > 0) {
        resume([&] { SetHeight(placement.Height); });
        if (placement.Left > 0)
            resume([&] { SetLeft(placement.Left); });
        if (placement.Top > 0)
            resume([&] { SetTop(placement.Top); });
        if (placement.Width > 0)
            resume([&] { SetWidth(placement.Width); });
        return;
    }
    resume([&] { core::CenterForm(*this); });
}

// Setting the Tag is what makes DoResize's step 5 keep the info boxes. Both lists are narrowed to
// end 100 before their info boxes.
void Translate::ShowInfo()
{
    resume([&] {
        txtInfo[0]->SetVisible(true);
        txtInfo[0]->SetTag("VIS");
    });
    resume([&] { txtInfo[1]->SetVisible(true); });
    resume([&] { lstDestination->SetWidth(txtInfo[0]->Left() - lstDestination->Left() - Gap100); });
    resume([&] { lstSource->SetWidth(txtInfo[1]->Left() - lstSource->Left() - Gap100); });
}

// Both lists are widened to the right edges of the hidden info boxes.
void Translate::HideInfo()
{
    resume([&] {
        txtInfo[0]->SetVisible(false);
        txtInfo[0]->SetTag("");
    });
    resume([&] { txtInfo[1]->SetVisible(false); });
    resume([&] { lstDestination->SetWidth(txtInfo[0]->Left() + txtInfo[0]->Width() - lstDestination->Left()); });
    resume([&] { lstSource->SetWidth(txtInfo[1]->Left() + txtInfo[1]->Width() - lstSource->Left()); });
}

// Does nothing unless screen text is checked. HideForms does the reverse check, so either can be
// called after every reload without undoing the other.
void Translate::ShowForms()
{
    if (!mScreenText->Checked())
        return;
    lblForms->SetVisible(true);
    cmbForms->SetVisible(true);
    lblShowForms->SetVisible(true);
}

void Translate::HideForms()
{
    if (mScreenText->Checked())
        return;
    lblForms->SetVisible(false);
    cmbForms->SetVisible(false);
    lblShowForms->SetVisible(false);
}

// The index is ignored: only the source-language label is re-aligned to its combo at its current
// width, and lblShowForms is resized to end 40 before it.
void Translate::lblLanguage_Change(int)
{
    auto& lbl = *lblLanguage[0];
    resume([&] { lbl.SetLeft(cmbLanguage[0]->Left() - lbl.Width() - Gap40); });
    resume([&] { lblShowForms->SetWidth(lbl.Left() - lblShowForms->Left() - Gap40); });
}

} // namespace editor

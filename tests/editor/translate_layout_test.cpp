// Layout of the main window: DoResize against hand-computed twips, the divider drag with
// real mouse events, the placement on opening, the info and form panes, the label alignment.

#include "core/globals.h"
#include "editor/translate.h"
#include "support/editor_fixture.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace gui = platform::gui;
using editor::Translate;

struct Box {
    double left, top, width, height;
};

// Compares all four measures of a control exactly. The trace names the calling case and the
// control, and adds the index in parentheses only for a member of a control array (Index 0 or
// more), so a failing table row can be found.
void ExpectBox(const gui::Control& c, const Box& b, const std::string& where)
{
    SCOPED_TRACE(where + ": " + c.Name().toStdString() + (c.Index() >= 0 ? "(" + std::to_string(c.Index()) + ")" : ""));
    EXPECT_DOUBLE_EQ(c.Left(), b.left);
    EXPECT_DOUBLE_EQ(c.Top(), b.top);
    EXPECT_DOUBLE_EQ(c.Width(), b.width);
    EXPECT_DOUBLE_EQ(c.Height(), b.height);
}

// A snapshot of a control's current box, compared later with the same control after further
// layout.
Box BoxOf(const gui::Control& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

// Windows without LoadForm on a shared state of defaults.
class TranslateLayout : public testsupport::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Each test starts with its own window and a reset shared state, so divider positions
        // stored by one test cannot reach the next.
        Fresh();
    }

    // A new window on a fresh shared state, for one row of a table.
    void Fresh()
    {
        // The old window is dropped before the globals are reset, so it never acts on the fresh
        // state.
        w.reset();
        core::ResetGlobals();
        Bare();
    }

    // Asserts that the scale follows the client size, so the hand-computed twips are measured
    // against what the layout reads. A failing ASSERT here ends only this helper, not the calling
    // test.
    void SizeTo(double width, double height)
    {
        w->SetClientSize(width, height);
        ASSERT_DOUBLE_EQ(w->ScaleWidth(), width);
        ASSERT_DOUBLE_EQ(w->ScaleHeight(), height);
    }

    // Every control of the window and its frames.
    std::vector<gui::Control*> AllControls() const
    {
        // Walks depth first, putting each container before its children. Two walks over an
        // unchanged window therefore give the same order, and their results can be compared index
        // by index.
        std::vector<gui::Control*> all;
        std::function<void(const gui::Container&)> walk = [&](const gui::Container& c) {
            for (gui::Control* control : c.Controls()) {
                all.push_back(control);
                // Only controls that are containers, the frames, are descended into.
                if (auto* inner = dynamic_cast<gui::Container*>(control))
                    walk(*inner);
            }
        };
        walk(*w);
        return all;
    }
};

// Expected twips for a window size and stored divider positions, with the info boxes shown;
// with them hidden both lists keep their Top and Height and take `hiddenListWidth`.
struct LayoutCase {
    const char* name;
    double W, H;
    // These are divider positions in ten-thousandths of the window height and of the frame width,
    // put into the shared state before the layout. The stored pair is what the layout writes back
    // after clamping to 2500..7500; for example, 0 becomes 2500 and 9000 becomes 7500.
    int frameHeight, frameWidth;
    int storedHeight, storedWidth;
    Box fraTranslate, fraSelect, txtTranslate, lblLen, imgDiv0, imgDiv1, imgDiv2;
    Box lstDestination, txtInfo0, lstSource, txtInfo1;
    // With the info boxes hidden, each list spans the frame width less 120; for example, 9575 -
    // 120 = 9455.
    double hiddenListWidth;
};

// Row one traced: H 8820 at 5000 gives the upper frame height 8820 x 5000 / 10000 - 450 = 3960,
// and W 9705 gives the width 9705 - 130 = 9575. The lower frame starts 100 further down at 4510
// and is 8820 - 4510 - 430 = 3880 high. The vertical divider sits at 9575 x 0.5 = 4787.5, the left
// list ends there (40 + 4747.5), and the info box starts 120 after it, at 4907.5.
const LayoutCase kLayoutCases[] = {
    {"design size, dividers in the middle", 9705, 8820, 5000, 5000, 5000, 5000,
     {90, 450, 9575, 3960}, {90, 4510, 9575, 3880}, {1170, 3605, 7640, 315}, {8850, 3625, 645, 255},
     {90, 4410, 9575, 120}, {4787.5, 0, 120, 3960}, {4787.5, 0, 120, 3880},
     {40, 300, 4747.5, 3265}, {4907.5, 300, 4627.5, 3265}, {40, 580, 4747.5, 2510}, {4907.5, 580, 4627.5, 2510},
     9455},
    {"first run: no stored dividers", 9705, 8820, 0, 0, 2500, 2500,
     {90, 450, 9575, 1755}, {90, 2305, 9575, 6085}, {1170, 1400, 7640, 315}, {8850, 1420, 645, 255},
     {90, 2205, 9575, 120}, {2393.75, 0, 120, 1755}, {2393.75, 0, 120, 6085},
     {40, 300, 2353.75, 1060}, {2513.75, 300, 7021.25, 1060}, {40, 580, 2353.75, 4715}, {2513.75, 580, 7021.25, 4715},
     9455},
    {"stored 9000 clamped to 7500", 12000, 9600, 9000, 9000, 7500, 7500,
     {90, 450, 11870, 6750}, {90, 7300, 11870, 1870}, {1170, 6395, 9935, 315}, {11145, 6415, 645, 255},
     {90, 7200, 11870, 120}, {8902.5, 0, 120, 6750}, {8902.5, 0, 120, 1870},
     {40, 300, 8862.5, 6055}, {9022.5, 300, 2807.5, 6055}, {40, 580, 8862.5, 500}, {9022.5, 580, 2807.5, 500},
     11750},
    {"large window, uneven dividers", 15000, 10500, 6000, 3000, 6000, 3000,
     {90, 450, 14870, 5850}, {90, 6400, 14870, 3670}, {1170, 5495, 12935, 315}, {14145, 5515, 645, 255},
     {90, 6300, 14870, 120}, {4461, 0, 120, 5850}, {4461, 0, 120, 3670},
     {40, 300, 4421, 5155}, {4581, 300, 10249, 5155}, {40, 580, 4421, 2300}, {4581, 580, 10249, 2300},
     14750},
};

TEST_F(TranslateLayout, DoResizePlacesFramesListsEditRowAndDividers)
{
    for (const LayoutCase& c : kLayoutCases) {
        // Each row runs twice, with the info boxes shown and hidden, each time on a fresh window.
        for (const bool info : {true, false}) {
            const std::string where = std::string(c.name) + (info ? ", info boxes shown" : ", info boxes hidden");
            SCOPED_TRACE(where);
            Fresh();
            SizeTo(c.W, c.H);
            if (info)
                w->ShowInfo();
            else
                w->HideInfo();
            // These boxes are taken before the layout, so the test can check that DoResize leaves
            // hidden info boxes where they were.
            const Box info0Before = BoxOf(*w->txtInfo[0]);
            const Box info1Before = BoxOf(*w->txtInfo[1]);
            // The stored positions are set after sizing and after ShowInfo or HideInfo, so only
            // DoResize reads them.
            core::g.FrameHeight = c.frameHeight;
            core::g.FrameWidth = c.frameWidth;

            w->DoResize();

            // DoResize writes the clamped positions back into the shared state.
            EXPECT_EQ(core::g.FrameHeight, c.storedHeight);
            EXPECT_EQ(core::g.FrameWidth, c.storedWidth);
            ExpectBox(*w->fraTranslate, c.fraTranslate, where);
            ExpectBox(*w->fraSelect, c.fraSelect, where);
            ExpectBox(*w->txtTranslate, c.txtTranslate, where);
            ExpectBox(*w->lblLen, c.lblLen, where);
            ExpectBox(*w->imgDiv[0], c.imgDiv0, where);
            ExpectBox(*w->imgDiv[1], c.imgDiv1, where);
            ExpectBox(*w->imgDiv[2], c.imgDiv2, where);
            if (info) {
                ExpectBox(*w->lstDestination, c.lstDestination, where);
                ExpectBox(*w->txtInfo[0], c.txtInfo0, where);
                ExpectBox(*w->lstSource, c.lstSource, where);
                ExpectBox(*w->txtInfo[1], c.txtInfo1, where);
            } else {
                // When hidden, both lists start at 40 and take the full width. The source list
                // keeps the top and height it has with the boxes shown.
                ExpectBox(*w->lstDestination,
                          {40, 300, c.hiddenListWidth, c.lstDestination.height}, where);
                ExpectBox(*w->lstSource, {40, c.lstSource.top, c.hiddenListWidth, c.lstSource.height}, where);
                ExpectBox(*w->txtInfo[0], info0Before, where + ", hidden box untouched");
                ExpectBox(*w->txtInfo[1], info1Before, where + ", hidden box untouched");
            }
        }
    }
}

TEST_F(TranslateLayout, SelectorsAndLabelsFollowTheRightEdgeAndTheirSelectors)
{
    // Top bar selector: 9705 - 1360 = 8345. Lower frame selectors: 9575 - 1400 = 8175.
    // cmbLanguage[3] sits at the frame height less 355 (3525), and cmbLanguage[2] sits 395 above
    // it at 3130.
    SizeTo(9705, 8820);
    core::g.FrameHeight = 5000;
    core::g.FrameWidth = 5000;
    w->DoResize();
    // Right-hand selectors of the lower frame (Fw 9575, Fh 3880) and the top bar (W 9705).
    ExpectBox(*w->cmbLanguage[1], {8345, 45, 1320, 315}, "top bar");
    ExpectBox(*w->cmbLanguage[0], {8175, 225, 1320, 315}, "lower frame");
    ExpectBox(*w->cmbLanguage[3], {8175, 3525, 1320, 315}, "lower frame");
    ExpectBox(*w->cmbLanguage[2], {8175, 3130, 1320, 315}, "lower frame");
    // The alternative label and the progress bar end 40 before the selectors: 1125 + 7010 = 8135 =
    // 8175 - 40.
    ExpectBox(*w->lblAlternative[1], {1125, 3130, 7010, 315}, "lower frame");
    ExpectBox(*w->proTbar, {1128, 3525, 7007, 240}, "lower frame");
    EXPECT_DOUBLE_EQ(w->lblTbar->Top(), 3525);
    // Each label ends 40 twips before its selector, centred on it.
    const struct {
        gui::Label* label;
        gui::ComboBox* combo;
    } pairs[] = {{w->lblLanguage[0].get(), w->cmbLanguage[0].get()},
                 {w->lblLanguage[1].get(), w->cmbLanguage[1].get()},
                 {w->lblLanguage[2].get(), w->cmbLanguage[3].get()}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.label->Name().toStdString() + std::to_string(p.label->Index()));
        EXPECT_DOUBLE_EQ(p.label->Left() + p.label->Width(), p.combo->Left() - 40);
        EXPECT_DOUBLE_EQ(p.label->Top(), p.combo->Top() + (p.combo->Height() - p.label->Height()) / 2);
    }
    // The search box and the form label end 100 before the language labels that follow them.
    EXPECT_DOUBLE_EQ(w->txtSearch->Left() + w->txtSearch->Width(), w->lblLanguage[1]->Left() - 100);
    EXPECT_DOUBLE_EQ(w->lblShowForms->Left() + w->lblShowForms->Width(), w->lblLanguage[0]->Left() - 100);
    // lblForms is centred on the selector row of the lower frame, which has top 225 and height
    // 315.
    EXPECT_DOUBLE_EQ(w->lblForms->Top(), 225 + (315 - w->lblForms->Height()) / 2);
}

TEST_F(TranslateLayout, ResizingTheShownWindowLaysItOut)
{
    // The window is shown, so changing the client size runs the window's own resize handling
    // without the test calling DoResize.
    w->Show();
    SizeTo(12000, 9600);
    EXPECT_DOUBLE_EQ(w->fraTranslate->Width(), 11870);
    EXPECT_EQ(core::g.FrameHeight, 2500); // the layout clamped and stored the first-run 0
    SizeTo(9705, 8820);
    EXPECT_DOUBLE_EQ(w->fraTranslate->Width(), 9575);
    // 8820 x 2500 / 10000 - 450 = 1755, using the 2500 stored by the first resize.
    EXPECT_DOUBLE_EQ(w->fraTranslate->Height(), 1755);
}

TEST_F(TranslateLayout, SwitchingTheInfoBoxesMovesTheListsToTheDivider)
{
    SizeTo(9705, 8820);
    core::g.FrameHeight = 5000;
    // FrameWidth 4000 puts the vertical divider at 9575 x 0.4 = 3830.
    core::g.FrameWidth = 4000;
    w->HideInfo();
    w->DoResize();

    // ShowInfo shows the boxes, tags the first one "VIS" and narrows the lists at once, before any
    // layout runs.
    w->ShowInfo();
    EXPECT_TRUE(w->txtInfo[0]->Visible());
    EXPECT_TRUE(w->txtInfo[1]->Visible());
    EXPECT_EQ(w->txtInfo[0]->Tag(), "VIS");
    // Before the layout the lists stop 100 twips before their boxes.
    EXPECT_DOUBLE_EQ(w->lstDestination->Width(), w->txtInfo[0]->Left() - 40 - 100);
    EXPECT_DOUBLE_EQ(w->lstSource->Width(), w->txtInfo[1]->Left() - 40 - 100);
    w->DoResize();
    const double divider = 9575 * 0.4;
    EXPECT_DOUBLE_EQ(w->imgDiv[1]->Left(), divider);
    EXPECT_DOUBLE_EQ(w->lstDestination->Left() + w->lstDestination->Width(), divider);
    EXPECT_DOUBLE_EQ(w->txtInfo[0]->Left(), divider + 120);
    EXPECT_DOUBLE_EQ(w->lstSource->Left() + w->lstSource->Width(), divider);
    EXPECT_DOUBLE_EQ(w->txtInfo[1]->Left(), divider + 120);

    w->HideInfo();
    EXPECT_FALSE(w->txtInfo[0]->Visible());
    EXPECT_FALSE(w->txtInfo[1]->Visible());
    // HideInfo clears the tag and widens the lists, again before any layout.
    EXPECT_EQ(w->txtInfo[0]->Tag(), "");
    // Before the layout each list reaches the right edge of its hidden box.
    EXPECT_DOUBLE_EQ(w->lstDestination->Width(), w->txtInfo[0]->Left() + w->txtInfo[0]->Width() - 40);
    w->DoResize();
    // After the layout both lists take the frame width less 120, as in the hidden rows of the
    // table.
    EXPECT_DOUBLE_EQ(w->lstDestination->Width(), 9575 - 120);
    EXPECT_DOUBLE_EQ(w->lstSource->Width(), 9575 - 120);
}

TEST_F(TranslateLayout, TinyOrMinimisedWindowGivesNoNegativeSizeAndRestores)
{
    SizeTo(9705, 8820);
    core::g.FrameHeight = 5000;
    core::g.FrameWidth = 5000;
    w->ShowInfo();
    w->DoResize();
    // The boxes of every control at the design size are the reference for each restore.
    std::vector<Box> before;
    for (gui::Control* c : AllControls())
        before.push_back(BoxOf(*c));

    // Three ways to shrink the window: an empty inner area, a window too small for the fixed
    // margins, and the minimised state.
    const std::function<void()> shrink[] = {
        [&] { SizeTo(0, 0); },
        [&] { SizeTo(1500, 900); },
        [&] { w->SetWindowState(gui::vbMinimized); },
    };
    const char* names[] = {"inner size 0", "tiny", "minimised"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        shrink[i]();
        w->DoResize();
        for (gui::Control* c : AllControls()) {
            // No control may end with a negative width or height, whatever the window size.
            EXPECT_GE(c->Width(), 0) << c->Name().toStdString();
            EXPECT_GE(c->Height(), 0) << c->Name().toStdString();
        }
        // The minimised case returns to the normal state before the design size is set again.
        if (i == 2)
            w->SetWindowState(gui::vbNormal);
        SizeTo(9705, 8820);
        w->DoResize();
        const auto all = AllControls();
        // This is the same walk as before, so index k names the same control in both vectors.
        for (size_t k = 0; k < all.size(); ++k)
            ExpectBox(*all[k], before[k], "restored");
    }
}

TEST_F(TranslateLayout, InnerSizeZeroKeepsTheSizesThatWouldBeNegative)
{
    SizeTo(9705, 8820);
    core::g.FrameHeight = 5000;
    core::g.FrameWidth = 5000;
    w->DoResize();
    SizeTo(0, 0);
    w->DoResize();
    // Height 0 x 5000 / 10000 - 450 and Width 0 - 90 - 40 are skipped; the positions that
    // follow from them are still applied.
    EXPECT_DOUBLE_EQ(w->fraTranslate->Width(), 9575);
    EXPECT_DOUBLE_EQ(w->fraTranslate->Height(), 3960);
    // 0 - 1360 = -1360; the upper-right selector still takes its position from the zero width.
    EXPECT_DOUBLE_EQ(w->cmbLanguage[1]->Left(), -1360);
    // The lower frame's top follows from the upper height that was kept: 450 + 3960 + 100 = 4510.
    EXPECT_DOUBLE_EQ(w->fraSelect->Top(), 4510);
    EXPECT_DOUBLE_EQ(w->fraSelect->Height(), 3880);
}

// --- divider drag, with real mouse events on the shown window -----------------------------

class TranslateDrag : public TranslateLayout {
protected:
    void SetUp() override
    {
        TranslateLayout::SetUp();
        // The window is shown so that real mouse events reach the divider images.
        w->Show();
        // H 9600 at FrameHeight 2500 puts the horizontal divider at 9600 x 2500 / 10000 = 2400.
        // FrameWidth 5000 puts the vertical ones at 4787.5.
        SizeTo(9705, 9600);
        core::g.FrameHeight = 2500;
        core::g.FrameWidth = 5000;
        w->ShowInfo();
        w->DoResize();
        ASSERT_DOUBLE_EQ(w->imgDiv[0]->Top(), 2400);
        ASSERT_DOUBLE_EQ(w->imgDiv[1]->Left(), 4787.5);
    }
};

TEST_F(TranslateDrag, PressOnTheHorizontalDividerPutsTheBarOverIt)
{
    // The press at (150, 60) lands inside the 120-twip-high divider image.
    testsupport::MousePress(*w->imgDiv[0], 150, 60);
    EXPECT_TRUE(w->Dragging);
    EXPECT_TRUE(w->picDiv->Visible());
    // Until the pointer moves, the drag bar covers the pressed divider exactly.
    ExpectBox(*w->picDiv, BoxOf(*w->imgDiv[0]), "bar");
    testsupport::MouseRelease(*w->imgDiv[0], 150, 60);
}

TEST_F(TranslateDrag, PressOnAVerticalDividerShowsTheBarAtTheGripsInnerLeft)
{
    // Both vertical dividers, one in each frame, drive the same stored FrameWidth.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        // This reset is needed because the release of the previous pass stored 4906.
        core::g.FrameWidth = 5000;
        w->DoResize();
        testsupport::MousePress(*w->imgDiv[i], 60, 150);
        EXPECT_TRUE(w->Dragging);
        // The grip's Left inside the upper frame: 90 twips left of the divider as drawn.
        ExpectBox(*w->picDiv,
                  {4787.5, 450, 120, w->fraSelect->Top() + w->fraSelect->Height() - 450}, "bar");
        testsupport::MouseRelease(*w->imgDiv[i], 60, 150);
        EXPECT_FALSE(w->Dragging);
        EXPECT_FALSE(w->picDiv->Visible());
        // Released where it was pressed, the divider moves those 90 twips to the left.
        EXPECT_EQ(core::g.FrameWidth, 4906); // (4787.5 - 90) / 9575 x 10000 = 4906.05
    }
}

// Releases of the horizontal divider (H 9600, divider at 2400): the bar follows Y - 30 within
// a quarter and three quarters of H, and the release rounds halves to the even neighbour.
TEST_F(TranslateDrag, HorizontalDragFollowsThePointerWithinLimitsAndRoundsToEven)
{
    // Cases traced with the bar at 2400 + Y - 30. Y 330 gives 2700, and 2700 / 9600 x 10000 =
    // 2812.5, stored as 2812. Y 930 gives 3300 and 3437.5, stored as 3438. Y 6000 is limited to
    // 0.75 x 9600 = 7200, stored as 7500. Y -1500 gives 870, raised to 2400, stored as 2500.
    const struct {
        const char* name;
        double y;
        double barTop;
        int stored;
    } cases[] = {
        {"2812.5 rounds down to even", 330, 2700, 2812},
        {"3437.5 rounds up to even", 930, 3300, 3438},
        {"below three quarters stops there", 6000, 7200, 7500},
        {"above a quarter stops there", -1500, 2400, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with the divider back at 2400.
        core::g.FrameHeight = 2500;
        w->DoResize();
        testsupport::MousePress(*w->imgDiv[0], 150, 60);
        testsupport::MouseMove(*w->imgDiv[0], 150, c.y);
        EXPECT_DOUBLE_EQ(w->picDiv->Top(), c.barTop);
        testsupport::MouseRelease(*w->imgDiv[0], 150, c.y);
        EXPECT_EQ(core::g.FrameHeight, c.stored);
        EXPECT_FALSE(w->picDiv->Visible());
        EXPECT_FALSE(w->Dragging);
        // After the release, the upper frame is laid out again from the newly stored value.
        EXPECT_DOUBLE_EQ(w->fraTranslate->Height(), 9600.0 * c.stored / 10000 - 450);
    }
}

// Vertical dividers (upper frame Left 90, width 9575; the divider at 4787.5 inside it).
TEST_F(TranslateDrag, VerticalDragFollowsThePointerWithinLimits)
{
    // The limits are the quarter and three-quarter lines of 9575 plus the frame's Left of 90:
    // 2483.75 and 7271.25. The bar stops 60 before each. Stored values are (bar - 90) / 9575 x
    // 10000: 5357.5 gives 5595, 7121.25 gives 7437, and 2333.75 gives 2437, which the layout
    // raises to 2500.
    const struct {
        const char* name;
        int image;
        double x;
        double barLeft;
        int released; // what the layout keeps
    } cases[] = {
        {"inside the limits", 1, 600, 5447.5, 5595},
        {"left of the quarter line: 60 left of it, stored 2500", 1, -3000, 2423.75, 2500},
        {"right of the three-quarter line: 60 left of it, a little below 7500", 2, 3000, 7211.25, 7437},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::g.FrameWidth = 5000;
        w->DoResize();
        // The third case drags the lower frame's divider; one FrameWidth places the dividers of
        // both frames.
        testsupport::MousePress(*w->imgDiv[c.image], 60, 150);
        testsupport::MouseMove(*w->imgDiv[c.image], c.x, 150);
        EXPECT_DOUBLE_EQ(w->picDiv->Left(), c.barLeft);
        testsupport::MouseRelease(*w->imgDiv[c.image], c.x, 150);
        EXPECT_EQ(core::g.FrameWidth, c.released);
        // Every case reads imgDiv[1] and txtInfo[0] in the upper frame, whichever divider was
        // dragged.
        EXPECT_DOUBLE_EQ(w->imgDiv[1]->Left(), 9575.0 * c.released / 10000);
        EXPECT_DOUBLE_EQ(w->txtInfo[0]->Left(), 9575.0 * c.released / 10000 + 120);
    }
}

TEST_F(TranslateDrag, RightButtonAndMovesWithoutAPressChangeNothing)
{
    const Box upper = BoxOf(*w->fraTranslate);
    // A right-button press starts no drag and shows no bar.
    testsupport::MousePress(*w->imgDiv[0], 150, 60, Qt::RightButton);
    EXPECT_FALSE(w->Dragging);
    EXPECT_FALSE(w->picDiv->Visible());
    testsupport::MouseRelease(*w->imgDiv[0], 150, 3000, Qt::RightButton);
    // The handlers are called directly without a left press before them; the stored positions and
    // the upper frame must stay as they were.
    w->imgDiv_MouseMove(1, 0, 0, 3000, 0);
    w->imgDiv_MouseUp(1, 1, 0, 3000, 0);
    EXPECT_EQ(core::g.FrameHeight, 2500);
    EXPECT_EQ(core::g.FrameWidth, 5000);
    ExpectBox(*w->fraTranslate, upper, "unchanged");
}

// The grips are invisible areas beneath the lists, boxes and bars of their frames: where a
// vertical divider crosses one of them, a press reaches that control and starts no drag.
TEST_F(TranslateDrag, APressWhereAGripCrossesAControlReachesTheControl)
{
    // Three rows give the lists something to select, so a press that reaches a list shows as
    // ListIndex 0.
    core::g.UpdatingControls = true;
    for (int r = 0; r < 3; ++r) {
        w->lstSource->AddItem(QString("source %1").arg(r));
        w->lstDestination->AddItem(QString("destination %1").arg(r));
    }
    core::g.UpdatingControls = false;
    for (const bool info : {false, true}) {
        SCOPED_TRACE(info ? "info boxes shown" : "info boxes hidden");
        if (info)
            w->ShowInfo();
        else
            w->HideInfo();
        w->DoResize();
        // The grips are 120 wide, so Left + 60 is their middle.
        const double divider = w->imgDiv[1]->Left() + 60; // the grips' middle inside both frames
        std::vector<gui::Control*> crossed = {w->txtTranslate.get(), w->proTbar.get()};
        // With the boxes shown, the lists end at the divider, so only the edit box and the
        // progress bar lie across the grip.
        if (!info) {
            crossed.push_back(w->lstDestination.get());
            crossed.push_back(w->lstSource.get());
        }
        for (gui::Control* control : crossed) {
            SCOPED_TRACE(control->Name().toStdString());
            ASSERT_GT(divider, control->Left());
            ASSERT_LT(divider, control->Left() + control->Width());
            // The coordinates are relative to the crossed control; y 60 falls in the first row of
            // a list.
            testsupport::MousePress(*control, divider - control->Left(), 60);
            EXPECT_FALSE(w->Dragging);
            EXPECT_FALSE(w->picDiv->Visible());
            testsupport::MouseRelease(*control, divider - control->Left(), 60);
            // FrameWidth staying at 5000 shows that no drag was stored.
            EXPECT_EQ(core::g.FrameWidth, 5000);
        }
    }
    // The press reached the edit box and the lists: the first row is selected in both.
    EXPECT_EQ(w->lstDestination->ListIndex(), 0);
    EXPECT_EQ(w->lstSource->ListIndex(), 0);

    // Between a list and its info box the grip is free, in both frames.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        const gui::Control& list = i == 1 ? static_cast<gui::Control&>(*w->lstDestination) : *w->lstSource;
        // The press goes to half the list's height, in the gap between the list and its info box.
        testsupport::MousePress(*w->imgDiv[i], 60, list.Top() + list.Height() / 2);
        EXPECT_TRUE(w->Dragging);
        testsupport::MouseRelease(*w->imgDiv[i], 60, list.Top() + list.Height() / 2);
        EXPECT_FALSE(w->Dragging);
    }
}

// --- placement on opening ----------------------------------------------------------------

TEST_F(TranslateLayout, ApplyWindowPlacementFollowsTheStoredValues)
{
    // The design values are expected wherever a stored value is not applied.
    const double designLeft = w->Left(), designTop = w->Top(), designWidth = w->Width();
    const struct {
        const char* name;
        core::WindowPlacement stored;
        int state;
        double left, top, width, height; // < 0: not checked
    } cases[] = {
        {"all positive", {0, 1500, 8010, 900, 6000}, gui::vbNormal, 1500, 900, 8010, 6000},
        {"Left 0 is not applied", {0, 0, 8010, 900, 6000}, gui::vbNormal, designLeft, 900, 8010, 6000},
        {"negative width is not applied", {0, 1500, -300, 900, 6000}, gui::vbNormal, 1500, 900, designWidth, 6000},
        {"off the screen is applied as stored", {0, 300000, 8010, 200000, 6000}, gui::vbNormal, 300000, 200000, 8010,
         6000},
        {"maximised: nothing else restored", {2, 1500, 8010, 900, 6000}, gui::vbMaximized, -1, -1, -1, -1},
        {"minimised: nothing else restored", {1, 1500, 8010, 900, 6000}, gui::vbMinimized, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh window, so a placement applied by an earlier row does not remain.
        Fresh();
        core::g.MainFormWindow = c.stored;
        const double heightBefore = w->Height();
        w->ApplyWindowPlacement();
        EXPECT_EQ(w->WindowState(), c.state);
        if (c.left >= 0) {
            EXPECT_DOUBLE_EQ(w->Left(), c.left);
            EXPECT_DOUBLE_EQ(w->Top(), c.top);
            EXPECT_DOUBLE_EQ(w->Width(), c.width);
            EXPECT_DOUBLE_EQ(w->Height(), c.height);
        } else {
            EXPECT_DOUBLE_EQ(w->Height(), heightBefore);
            EXPECT_DOUBLE_EQ(w->Left(), designLeft);
            EXPECT_DOUBLE_EQ(w->Top(), designTop);
        }
    }
}

TEST_F(TranslateLayout, ApplyWindowPlacementCentresWithoutAStoredHeight)
{
    // A stored height of zero or less leaves the window at its design size, centred on the screen
    // to within 15 twips.
    for (const std::int32_t height : {0, -600}) {
        SCOPED_TRACE(height);
        Fresh();
        const double width = w->Width(), outerHeight = w->Height();
        core::g.MainFormWindow = {0, 1500, 8010, 900, height};
        w->ApplyWindowPlacement();
        EXPECT_DOUBLE_EQ(w->Width(), width);
        EXPECT_DOUBLE_EQ(w->Height(), outerHeight);
        EXPECT_NEAR(w->Left(), (gui::Screen::Width() - width) / 2, 15);
        EXPECT_NEAR(w->Top(), (gui::Screen::Height() - outerHeight) / 2, 15);
    }
}

// --- form filter and label alignment ---------------------------------------------------------

TEST_F(TranslateLayout, FormFilterControlsFollowTheScreenTextCheckMark)
{
    gui::Control* filter[] = {w->lblForms.get(), w->cmbForms.get(), w->lblShowForms.get()};
    w->mScreenText->SetChecked(false);
    w->ShowForms(); // does nothing without the check mark
    w->HideForms();
    for (auto* c : filter)
        EXPECT_FALSE(c->Visible()) << c->Name().toStdString();
    // ShowForms acts only with the check mark set, and HideForms only without it.
    w->mScreenText->SetChecked(true);
    w->HideForms(); // does nothing with the check mark
    for (auto* c : filter)
        EXPECT_FALSE(c->Visible()) << c->Name().toStdString();
    w->ShowForms();
    for (auto* c : filter)
        EXPECT_TRUE(c->Visible()) << c->Name().toStdString();
    w->HideForms();
    for (auto* c : filter)
        EXPECT_TRUE(c->Visible()) << c->Name().toStdString();
}

TEST_F(TranslateLayout, ALanguageCaptionChangeRealignsTheSourceLabel)
{
    SizeTo(9705, 8820);
    w->DoResize();
    for (int i : {0, 1, 2}) {
        SCOPED_TRACE(i);
        w->lblLanguage[0]->SetCaption("Translate from:");
        w->cmbLanguage[0]->SetLeft(8000 + 100 * i); // so that only the re-alignment can place the label
        // A caption change on any of the three language labels realigns lblLanguage[0] against its
        // selector.
        w->lblLanguage[i]->SetCaption(QString("Caption %1 of some length:").arg(i));
        auto& lbl = *w->lblLanguage[0];
        EXPECT_DOUBLE_EQ(lbl.Left() + lbl.Width(), w->cmbLanguage[0]->Left() - 40);
        // 40 after the form label here, where the layout leaves 100.
        EXPECT_DOUBLE_EQ(w->lblShowForms->Left() + w->lblShowForms->Width(), lbl.Left() - 40);
    }
    // A caption so long that the form label would get a negative width: it keeps its width.
    const double width = w->lblShowForms->Width();
    // A caption of 200 W characters pushes the source label far enough left that the form label's
    // width would go negative.
    w->lblLanguage[0]->SetCaption(QString(200, QChar('W')));
    EXPECT_DOUBLE_EQ(w->lblShowForms->Width(), width);
    EXPECT_LT(w->lblLanguage[0]->Left(), 0); // positions may go negative
}

} // namespace

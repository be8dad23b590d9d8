/*
 * Exercises the start screen, which shows the program's name, a version line and a version block,
 * and maker lines over a picture. The name text and its font size follow the executable's name,
 * and the version word is looked up under "About" in the program item database. Label positions
 * are derived from the window's scale size. A click on X or a double click on the picture unloads
 * the form, while a click on a maker line only hides it. g.StartFormLoaded follows the loaded
 * state throughout. Shown goes through ShowStartForm and StartFormInstance, the same path the
 * program uses.
 */
#include "core_test.h"

#include "core/start_form.h"
#include "platform/sys/app.h"
#include "support/gui_driver.h"
#include "support/itemdb_fixture.h"

#include <QImage>
#include <QWidget>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using core::g;
using core::StartForm;
using namespace platform::gui;

class StartFormTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Tests change the executable's name, so it is saved here and TearDown restores it for the
        // tests that follow.
        previousExeName = platform::app::ExeName();
    }
    void TearDown() override
    {
        platform::app::SetExeName(previousExeName);
        CoreTest::TearDown();
    }

    StartForm& Shown()
    {
        core::ShowStartForm();
        StartForm* form = core::StartFormInstance();
        // Throwing here stops the test instead of binding a reference to a null form.
        if (!form)
            throw std::runtime_error("no start screen");
        return *form;
    }

    QString previousExeName;
};

TEST_F(StartFormTest, TheProgramNameAndItsSize)
{
    struct Case {
        QString exeName;
        QString shown;
        double points;
    };
    // The shown text keeps fixed spellings for two names whatever case is typed; other names
    // appear as given. In these rows, names of five letters get 27.75 points and names of six or
    // more get 22.
    const std::vector<Case> cases = {
        {"ZavItems", "ZavItems", 22},         {"MOVRA", "MOVRA", 27.75},
        {"movra", "MOVRA", 27.75},            {"Zav12", "Zav12", 27.75},
        {"Zav123", "Zav123", 22},             {"MovraControl", "MovraControl", 22},
        {"movracontrol", "MovraControl", 22}, {"MOVRAcontrol", "MovraControl", 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeName.toStdString());
        platform::app::SetExeName(c.exeName);
        // A form of its own for each row, loaded and unloaded here, so each executable name goes
        // through LoadForm afresh.
        StartForm form;
        form.LoadForm();
        EXPECT_EQ(form.lblMovra(0).Caption(), c.shown);
        EXPECT_EQ(form.lblMovra(0).Font().Size, c.points);
        form.Unload();
    }
}

TEST_F(StartFormTest, ShowsTheVersionLineAndTheVersionBlock)
{
    testsupport::ItemDb texts({"English"}, "TranslateItems.mdb");
    g.ProgramItemDb = Open(texts.Path());
    StartForm& form = Shown();

    // Label 7 is the looked-up word followed by the version and revision numbers. Labels 1 to 4
    // come from the application's metadata.
    EXPECT_EQ(form.lblMovra(7).Caption(), "Version 3.6 Revision 201");
    EXPECT_EQ(form.lblMovra(1).Caption(), platform::app::ProductName());
    EXPECT_EQ(form.lblMovra(2).Caption(), platform::app::FileDescription());
    EXPECT_EQ(form.lblMovra(3).Caption(), platform::app::ProductName());
    EXPECT_EQ(form.lblMovra(4).Caption(), platform::app::LegalCopyright());
    // No label exists at indexes 5 and 6, and asking for one throws.
    EXPECT_THROW(form.lblMovra(5), platform::Error);
    EXPECT_THROW(form.lblMovra(6), platform::Error);
    // Looked up under "About", and so registered there at once.
    EXPECT_EQ(texts.Value("select count(*) from ItemTable where Forms = 'About'").toInt(), 2);

    // Changing the stored English text and calling Items again changes label 7. This shows the
    // word is looked up on each Items call rather than fixed when the form loads.
    texts.Exec("update ItemTable set English = 'Fassung' where Reference = 'Version'");
    form.Items();
    EXPECT_EQ(form.lblMovra(7).Caption(), "Fassung 3.6 Revision 201");
}

TEST_F(StartFormTest, LaysOutTheLabelsFromTheWindowsSize)
{
    StartForm& form = Shown();
    const double W = form.ScaleWidth();
    const double H = form.ScaleHeight();
    const double L0 = form.lblMovra(0).Left();
    // The window measures 7335 by 4920 scale units, and the name label starts at 2625. These
    // numbers feed the checks below.
    EXPECT_EQ(W, 7335);
    EXPECT_EQ(H, 4920);
    EXPECT_EQ(L0, 2625);
    EXPECT_EQ(form.lblMovra(0).Top(), 105);
    EXPECT_EQ(core::StartPicture().size(), QSize(604, 404));

    EXPECT_EQ(form.imgForm.Left(), 0);
    EXPECT_EQ(form.imgForm.Top(), 0);
    EXPECT_EQ(form.imgForm.Width(), W);
    EXPECT_EQ(form.imgForm.Height(), H);
    EXPECT_EQ(form.lblClose.Top(), -1);
    // X sits one unit above the top and sticks out two units past the right edge: its left is 7335
    // minus its width plus 2.
    EXPECT_EQ(form.lblClose.Left(), W - form.lblClose.Width() + 2);

    const Label& name = form.lblMovra(0);
    const Label& version = form.lblMovra(7);
    EXPECT_EQ(version.Left(), L0);
    EXPECT_EQ(version.Width(), W - L0);
    // The version line overlaps the name label by 8 units. Labels 1 to 4 then follow each directly
    // under the one before, all running from L0 to the right edge.
    EXPECT_EQ(version.Top(), name.Top() + name.Height() - 8);
    const Label* above = &version;
    for (int i : {1, 2, 3, 4}) {
        SCOPED_TRACE(i);
        const Label& label = form.lblMovra(i);
        EXPECT_EQ(label.Left(), L0);
        EXPECT_EQ(label.Width(), W - L0);
        EXPECT_EQ(label.Top(), above->Top() + above->Height());
        EXPECT_GT(label.Height(), 0);
        above = &label;
    }

    // The maker lines: stacked up from the bottom edge without gaps, centred between L0 and the right edge.
    EXPECT_EQ(form.lblZAV(3).Top() + form.lblZAV(3).Height(), H - 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Label& line = form.lblZAV(i);
        EXPECT_FALSE(line.Caption().isEmpty());
        EXPECT_GT(line.Width(), 0);
        if (i < 3) {
            EXPECT_EQ(line.Top() + line.Height(), form.lblZAV(i + 1).Top());
        }
        // With W 7335 and L0 2625, every maker line's centre must be at (7335 - 2625) / 2 + 2625 =
        // 4980.
        EXPECT_DOUBLE_EQ(line.Left() + line.Width() / 2, (W - L0) / 2 + L0);
    }
    // The maker block starts below the last line of the version block.
    EXPECT_GT(form.lblZAV(0).Top(), form.lblMovra(4).Top());
}

// The maker lines are light texts on the picture, the last one down to the window's bottom
// edge: the picture under every row of them must be dark enough for their letters (the
// descenders of "www.example.com" included) to read.
TEST_F(StartFormTest, ThePictureUnderTheMakerLinesContrastsWithThemToTheirLastRow)
{
    StartForm& form = Shown();
    // Rec. 709 luma weights on channel values from 0 to 1, so luminance also runs from 0 to 1.
    const auto luminance = [](QColor c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
    const double text = luminance(ResolveColor(vbHighlightText));
    std::vector<QRect> lines;
    for (int i = 0; i < 4; ++i) {
        lines.push_back(form.lblZAV(i).Widget()->geometry());
        // The lines' rectangles are taken first. The labels are then hidden, so the grabbed image
        // shows only the picture they sit on.
        form.lblZAV(i).SetVisible(false);
    }
    const QImage picture = testsupport::Grab(form);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QRect r = lines[i].intersected(picture.rect());
        // An empty intersection would mean the line lies outside the grabbed window.
        ASSERT_FALSE(r.isEmpty()) << i;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            double sum = 0;
            for (int x = r.left(); x <= r.right(); ++x)
                sum += luminance(picture.pixelColor(x, y));
            // Each pixel row under a line must average at least 0.3 away from the text's
            // luminance. For example, a text luminance of 1.0 needs a row average of 0.7 or less.
            EXPECT_GE(std::abs(text - sum / r.width()), 0.3) << "line " << i << ", row " << y << " of " << picture.height();
        }
    }
}

TEST_F(StartFormTest, IsABorderlessWindowCentredOnTheScreen)
{
    StartForm& form = Shown();
    EXPECT_TRUE(form.Window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.Caption(), "StartForm");
    // Centred to within one unit, which leaves room for rounding of the halved difference.
    EXPECT_NEAR(form.Left(), (Screen::Width() - form.Width()) / 2, 1);
    EXPECT_NEAR(form.Top(), (Screen::Height() - form.Height()) / 2, 1);
}

TEST_F(StartFormTest, DoubleClickOrXClosesItAClickOnAMakerLineOnlyHidesIt)
{
    struct Case {
        const char* name;
        std::function<void(StartForm&)> act;
        bool loaded;
    };
    // The first two rows unload the form and bring the flag to 0. A maker-line click only hides
    // it: it stays loaded with the flag at 1.
    const std::vector<Case> cases = {
        {"click on X", [](StartForm& f) { testsupport::Click(f.lblClose); }, false},
        {"double click on the picture", [](StartForm& f) { testsupport::DoubleClick(f.imgForm, 1000, 2400); }, false},
        {"click on the first maker line", [](StartForm& f) { testsupport::Click(f.lblZAV(0)); }, true},
        {"click on the last maker line", [](StartForm& f) { testsupport::Click(f.lblZAV(3)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartForm& form = Shown();
        ASSERT_TRUE(form.Visible());
        ASSERT_EQ(g.StartFormLoaded, 1);
        c.act(form);
        EXPECT_FALSE(form.Visible());
        EXPECT_EQ(form.IsLoaded(), c.loaded);
        EXPECT_EQ(g.StartFormLoaded, c.loaded ? 1 : 0);
        // This unloads the rows that only hid the form, and must leave the flag at 0 for rows
        // already closed. Each row's Shown then starts from an unloaded form.
        core::UnloadStartForm();
        EXPECT_EQ(g.StartFormLoaded, 0);
    }
}

TEST_F(StartFormTest, AHiddenAboutBoxIsShownAgainPreparedAnew)
{
    StartForm& form = Shown();
    testsupport::Click(form.lblZAV(1));
    ASSERT_FALSE(form.Visible());
    platform::app::SetExeName("MOVRA");

    // Showing a hidden but loaded form reuses the same object and prepares it again. The name
    // label therefore follows the executable name set while the form was hidden.
    StartForm& again = Shown();
    EXPECT_EQ(&again, &form) << "still loaded: the same window";
    EXPECT_TRUE(again.Visible());
    EXPECT_EQ(again.lblMovra(0).Caption(), "MOVRA");
    EXPECT_EQ(g.StartFormLoaded, 1);

    testsupport::Click(again.lblClose);
    ASSERT_FALSE(again.IsLoaded());
    // Once X has unloaded it, Shown loads a form anew, and the flag returns to 1.
    StartForm& fresh = Shown();
    EXPECT_TRUE(fresh.Visible());
    EXPECT_EQ(g.StartFormLoaded, 1);
}

} // namespace

// Forms: sizes and placement in twips, window state, Resize, showing and unloading, the
// collection of loaded forms, menus and the status bar's alignment.

#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "support/gui_driver.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace platform::gui;

bool IsLoaded(const Form* form)
{
    const std::vector<Form*> forms = Form::Forms();
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

TEST(FormSize, ClientAreaAndPlacementReadBackAsSet)
{
    Form form("Translate");
    form.SetClientSize(9705, 8820);
    EXPECT_EQ(form.ScaleWidth(), 9705);
    EXPECT_EQ(form.ScaleHeight(), 8820);
    EXPECT_EQ(form.ClientWidget()->size(), QSize(647, 588));

    form.Move(2805, 3540.5, 9900, 9000);
    EXPECT_EQ(form.Left(), 2805);
    EXPECT_EQ(form.Top(), 3540.5);
    EXPECT_EQ(form.Width(), 9900);
    EXPECT_EQ(form.Height(), 9000);
    form.SetHeight(7000);
    form.SetLeft(0);
    EXPECT_EQ(form.Height(), 7000);
    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.Width(), 9900);
    // The outer size holds the frame, the inner one does not.
    EXPECT_LE(form.ScaleWidth(), form.Width());
    EXPECT_LE(form.ScaleHeight(), form.Height());

    // The same numbers after the first showing.
    form.Show();
    QApplication::processEvents();
    EXPECT_EQ(form.Height(), 7000);
    EXPECT_EQ(form.Width(), 9900);
    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.Top(), 3540.5);

    EXPECT_THROW(form.SetWidth(-15), platform::Error);
    EXPECT_THROW(form.SetClientSize(100, -1), platform::Error);
    EXPECT_EQ(form.Width(), 9900);
}

// A window resized by the user reports the pixels it has then.
TEST(FormSize, FollowsAResizeByTheWindowSystem)
{
    Form form("frmUser");
    form.SetClientSize(4500, 3000);
    form.Show();
    form.Window()->resize(400, 250);
    QApplication::processEvents();
    EXPECT_EQ(form.ScaleWidth(), 6000);
    EXPECT_EQ(form.ScaleHeight(), 3750);
}

TEST(FormSize, TheMenuBarLiesAboveTheClientArea)
{
    Form form("frmMenus");
    form.SetClientSize(6000, 4500);
    form.AddMenu("mFile", "&File");
    EXPECT_EQ(form.ScaleWidth(), 6000);
    EXPECT_EQ(form.ScaleHeight(), 4500); // before showing, the window grew instead
    EXPECT_GT(form.ClientWidget()->y(), 0);
    Label label(&form, "lbl");
    label.Move(0, 0, 600, 300);
    EXPECT_EQ(label.Widget()->mapTo(form.Window(), QPoint(0, 0)).y(), form.ClientWidget()->y());
}

// Resize runs at the first showing, on every change of the inner size, and for minimising
// (the inner size is 0 then) and restoring.
TEST(FormResize, RunsOnFirstShowAndEveryChangeOfTheInnerSize)
{
    Form form("frmResize");
    form.SetClientSize(6000, 4500);
    std::vector<std::pair<double, double>> sizes;
    form.Resize = [&] { sizes.emplace_back(form.ScaleWidth(), form.ScaleHeight()); };
    form.Show();
    QApplication::processEvents();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], std::make_pair(6000.0, 4500.0));
    form.SetClientSize(6000, 4500); // no change
    EXPECT_EQ(sizes.size(), 1u);
    form.SetClientSize(7500, 4500);
    ASSERT_EQ(sizes.size(), 2u);
    form.SetWindowState(vbMinimized);
    QApplication::processEvents();
    EXPECT_EQ(form.WindowState(), vbMinimized);
    EXPECT_EQ(sizes.back(), std::make_pair(0.0, 0.0));
    form.SetWindowState(vbNormal);
    QApplication::processEvents();
    EXPECT_EQ(form.WindowState(), vbNormal);
    EXPECT_EQ(sizes.back(), std::make_pair(7500.0, 4500.0));
}

TEST(FormState, ReadsBackWhatWasSetBeforeAndAfterShowing)
{
    Form form("frmState");
    form.SetWindowState(vbMaximized);
    EXPECT_EQ(form.WindowState(), vbMaximized);
    form.Show();
    QApplication::processEvents();
    EXPECT_EQ(form.WindowState(), vbMaximized);
    EXPECT_TRUE(form.Window()->isMaximized());
    EXPECT_THROW(form.SetWindowState(3), platform::Error);
}

// Unload runs QueryUnload and Unload with a cancel flag; a cancelled unload keeps the form,
// also for the close box.
TEST(FormUnload, RunsBothHandlersAndACancelKeepsTheForm)
{
    auto form = std::make_unique<Form>("frmUnload");
    form->Show();
    EXPECT_TRUE(IsLoaded(form.get()));
    std::vector<QString> order;
    int cancelWith = 1;
    form->QueryUnload = [&](int& cancel) {
        order.push_back("query");
        EXPECT_TRUE(form->IsUnloading());
        cancel = cancelWith;
    };
    form->UnloadEvent = [&](int&) { order.push_back("unload"); };

    EXPECT_FALSE(form->Unload());
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(form->IsLoaded());
    form->Window()->close(); // the close box
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(order, (std::vector<QString>{"query", "query"}));

    cancelWith = 0;
    form->Window()->close();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_FALSE(form->IsUnloading());
    EXPECT_FALSE(IsLoaded(form.get()));
    EXPECT_EQ(order.back(), "unload");
    EXPECT_TRUE(form->Unload()); // nothing more to do
    EXPECT_EQ(order.size(), 4u);

    form->Show(); // loaded again
    EXPECT_TRUE(IsLoaded(form.get()));
    form.reset();
    EXPECT_FALSE(IsLoaded(nullptr));
}

TEST(FormCollection, ListsTheLoadedFormsInLoadOrder)
{
    const size_t before = Form::Forms().size();
    Form first("first"), second("second");
    auto third = std::make_unique<Form>("third");
    std::vector<Form*> forms = Form::Forms();
    ASSERT_EQ(forms.size(), before + 3);
    EXPECT_EQ(forms[before], &first);
    EXPECT_EQ(forms[before + 1], &second);
    EXPECT_EQ(forms[before + 2], third.get());
    second.Unload();
    third.reset();
    forms = Form::Forms();
    ASSERT_EQ(forms.size(), before + 1);
    EXPECT_EQ(forms.back(), &first);
}

// Calling Items of every visible form by name is a virtual call.
TEST(FormCollection, ItemsIsCalledThroughTheBase)
{
    struct Captions : Form {
        Captions() : Form("frmCaptions") {}
        void Items() override { SetCaption("Finding"); }
    } form;
    form.Show();
    for (Form* f : Form::Forms()) {
        if (f->Visible())
            f->Items();
    }
    EXPECT_EQ(form.Caption(), "Finding");
    EXPECT_EQ(form.Window()->windowTitle(), "Finding");
}

TEST(FormMenus, CaptionsChecksSeparatorsAndTrigger)
{
    Form form("Translate");
    MenuItem* file = form.AddMenu("mFile", "&File");
    MenuItem* open = file->AddItem("mOpen", "&Open");
    MenuItem* separator = file->AddItem("md11", "-");
    MenuItem* screen = file->AddItem("mScreenText", "&Screen Text");
    int opened = 0, fileClicks = 0;
    open->Click = [&] { ++opened; };
    file->Click = [&] { ++fileClicks; };

    EXPECT_TRUE(separator->IsSeparator());
    EXPECT_TRUE(separator->Action()->isSeparator());
    EXPECT_EQ(open->Action()->text(), "&Open");
    screen->SetChecked(true);
    EXPECT_TRUE(screen->Action()->isChecked());
    EXPECT_EQ(form.Menus().size(), 1u);
    EXPECT_EQ(file->Items().size(), 3u);

    open->Trigger();
    EXPECT_EQ(opened, 1);
    open->SetEnabled(false);
    open->Trigger();
    file->SetEnabled(true);
    EXPECT_EQ(opened, 1);
    open->SetEnabled(true);
    open->SetCaption("&Öffnen");
    EXPECT_EQ(open->Action()->text(), "&Öffnen");

    // The user's choice through the menu bar: opening the menu runs its Click, the item's
    // Click follows, and the check mark stays the program's.
    form.Show();
    int screenClicks = 0;
    screen->Click = [&] { ++screenClicks; };
    testsupport::ChooseMenu(*screen);
    EXPECT_EQ(screenClicks, 1);
    EXPECT_EQ(fileClicks, 1);
    EXPECT_TRUE(screen->Checked());
    EXPECT_TRUE(screen->Action()->isChecked());
}

TEST(FormMenus, SubmenusAndHiddenItems)
{
    Form form("frmSub");
    MenuItem* options = form.AddMenu("mOptions", "&Options");
    MenuItem* kinds = options->AddItem("mKinds", "&Kinds");
    MenuItem* info = kinds->AddItem("mInfoText", "&Info text");
    ASSERT_TRUE(kinds->Menu());
    int clicks = 0;
    info->Click = [&] { ++clicks; };
    form.Show();
    testsupport::ChooseMenu(*info);
    EXPECT_EQ(clicks, 1);
    kinds->SetVisible(false);
    info->Trigger(); // not reachable
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(kinds->Action()->isVisible());
}

// The status bar lies along the bottom of the client area at the full width, before the
// form's Resize handler reads it.
TEST(FormStatusBar, FollowsTheBottomEdge)
{
    Form form("Translate");
    form.SetClientSize(9705, 8820);
    StatusBar bar(&form, "barStatus");
    EXPECT_EQ(bar.Height(), 330);
    EXPECT_EQ(bar.Top(), 8820 - 330);
    EXPECT_EQ(bar.Width(), 9705);
    EXPECT_EQ(bar.Left(), 0);
    double topSeen = -1;
    form.Resize = [&] { topSeen = bar.Top(); };
    form.SetClientSize(12000, 6000);
    EXPECT_EQ(topSeen, 6000 - 330);
    EXPECT_EQ(bar.Width(), 12000);
    bar.SetTop(100); // an aligned bar stays where it belongs
    EXPECT_EQ(bar.Top(), 6000 - 330);
    bar.SetHeight(400);
    EXPECT_EQ(bar.Top(), 6000 - 400);
}

TEST(FormPointer, HourglassOverTheFormAndTheApplication)
{
    Form form("frmBusy");
    form.SetMousePointer(vbHourglass);
    EXPECT_EQ(form.MousePointer(), vbHourglass);
    EXPECT_EQ(form.Window()->cursor().shape(), Qt::WaitCursor);
    form.SetMousePointer(vbDefault);
    EXPECT_EQ(form.Window()->cursor().shape(), Qt::ArrowCursor);

    Screen::SetMousePointer(vbHourglass);
    Screen::SetMousePointer(vbHourglass); // not stacked
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(Screen::MousePointer(), vbHourglass);
    Screen::SetMousePointer(vbDefault);
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_THROW(Screen::SetMousePointer(77), platform::Error);
}

TEST(ScreenSize, IsThePrimaryScreenInTwips)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Screen::Width(), screen.width() * 15.0);
    EXPECT_EQ(Screen::Height(), screen.height() * 15.0);
}

// DoEvents lets posted events run; Refresh paints at once.
TEST(MessageLoop, DoEventsRunsPostedWork)
{
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_FALSE(ran);
    DoEvents();
    EXPECT_TRUE(ran);
}

} // namespace

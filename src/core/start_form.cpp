/*
 * Builds the start screen's controls, then fills and arranges them. The constructor creates the
 * picture, the close label and both label arrays, with their fonts, colours and click handlers.
 * LoadForm then centres the window, sets the captions from the program's version data and
 * interface texts (Items), marks the screen loaded in g (Init), and lays the labels out for the
 * window's size (DoResize). Layout must follow the captions, because the auto-sized labels take
 * their heights from their text. Unloading clears the loaded flag in g again.
 */
#include "core/start_form.h"

#include "core/errors.h"
#include "core/globals.h"
#include "core/itemdb.h"
#include "core/routines.h"
#include "platform/sys/app.h"

namespace core {

using namespace platform::gui;
using platform::resume;

namespace {

constexpr OleColor kBlue = 0xFF0000;  // 0x00BBGGRR
constexpr OleColor kWhite = 0xFFFFFF;

// The maker's address block.
const char* const kMakerLines[4] = {"ZAV Software", "Example Street 1", "12345 Example Town", "www.example.com"};

// A number with one leading blank when it is not negative.
QString Str(int n)
{
    // For example, 5 gives " 5" and -3 gives "-3". Items uses it for the major version and the
    // revision, but not for the minor version.
    return n >= 0 ? QLatin1Char(' ') + QString::number(n) : QString::number(n);
}

// Creates one element of a named label array: transparent, in the given font and colour, and
// centred when asked. The caller owns it and sets its size and caption.
std::unique_ptr<Label> MakeLabel(StartForm* form, const char* name, int index, const FontSpec& font,
                                 OleColor color, bool centred)
{
    auto label = std::make_unique<Label>(form, QString::fromLatin1(name), index);
    label->SetTransparent(true);
    label->SetFont(font);
    label->SetForeColor(color);
    if (centred)
        label->SetAlignment(vbCenter);
    return label;
}

} // namespace

// Compared in upper case, so "movracontrol" gives "MovraControl". Any name other than the two
// listed is returned unchanged.
QString ProgramDisplayName(const QString& exeName)
{
    const QString upper = exeName.toUpper();
    if (upper == QLatin1String("MOVRA"))
        return QStringLiteral("MOVRA");
    if (upper == QLatin1String("MOVRACONTROL"))
        return QStringLiteral("MovraControl");
    return exeName;
}

StartForm::StartForm()
    : Form(QStringLiteral("StartForm"), false, true),
      imgForm(this, QStringLiteral("imgForm")), // first, so that every label lies above it
      lblClose(this, QStringLiteral("lblClose"))
{
    SetCaption(QStringLiteral("StartForm"));
    SetClientSize(7335, 4920);

    imgForm.SetStretch(true);
    imgForm.SetPicture(StartPicture());

    lblClose.SetTransparent(true);
    lblClose.SetFont(FontSpec{QStringLiteral("Arial"), 8.25, true, false});
    lblClose.SetForeColor(vbHighlightText);
    lblClose.SetAlignment(vbCenter);
    lblClose.SetCaption(QStringLiteral("X"));
    // Sits at the top right of the 7335-wide client area (7125 + 195 = 7320); DoResize moves it
    // again to fit the actual width.
    lblClose.Move(7125, -1, 195, 225);

    const FontSpec arial975{QStringLiteral("Arial"), 9.75, false, false};
    const FontSpec arial975Bold{QStringLiteral("Arial"), 9.75, true, false};
    const FontSpec defaultFont;
    // Slots 5 and 6 are never filled, so lblMovra throws for those indexes.
    lblMovra_[0] = MakeLabel(this, "lblMovra", 0, FontSpec{QStringLiteral("Arial"), 27.75, true, false},
                             vbHighlightText, false);
    lblMovra_[7] = MakeLabel(this, "lblMovra", 7, arial975, kBlue, false);
    lblMovra_[1] = MakeLabel(this, "lblMovra", 1, arial975Bold, vbHighlightText, true);
    lblMovra_[2] = MakeLabel(this, "lblMovra", 2, arial975Bold, kWhite, true);
    lblMovra_[3] = MakeLabel(this, "lblMovra", 3, defaultFont, kBlue, true);
    lblMovra_[4] = MakeLabel(this, "lblMovra", 4, defaultFont, kBlue, true);
    for (int i : {1, 2, 3, 4})
        lblMovra_[i]->SetWordWrap(true);
    for (int i : {0, 1, 2, 3, 4, 7}) {
        // The width is the client width less the left edge 2625 of the name label, which is 4710
        // units, so the word-wrapped labels wrap within the space to the right of that edge.
        lblMovra_[i]->SetWidth(7335 - 2625);
        lblMovra_[i]->SetAutoSize(true);
    }
    // Only index 0 is given a position here; DoResize uses its Left as the left edge L0 for every
    // other text label.
    lblMovra_[0]->Move(2625, 105, lblMovra_[0]->Width(), lblMovra_[0]->Height());

    const FontSpec arial825{QStringLiteral("Arial"), 8.25, false, false};
    for (int i = 0; i < 4; ++i) {
        lblZAV_[i] = MakeLabel(this, "lblZAV", i, arial825, vbHighlightText, true);
        lblZAV_[i]->SetAutoSize(true);
        lblZAV_[i]->SetCaption(QString::fromLatin1(kMakerLines[i]));
        // Clicking a maker line only hides the screen, without unloading it; ShowStartForm can
        // show it again.
        lblZAV_[i]->Click = [this] { Hide(); };
    }

    lblClose.Click = [this] { Unload(); };
    imgForm.DblClick = [this] { Unload(); };
    DblClick = [this] { Unload(); };
    // Every route to unloading clears the flag that Init sets and that UnloadStartForm checks.
    UnloadEvent = [](int&) { g.StartFormLoaded = 0; };
}

StartForm::~StartForm() = default;

Label& StartForm::lblMovra(int index) const
{
    // Slots 5 and 6 are inside the 8-slot array but hold nullptr, so they throw just as 8 or -1
    // do.
    if (index < 0 || index >= static_cast<int>(lblMovra_.size()) || !lblMovra_[static_cast<size_t>(index)])
        throw platform::Error(err::NoControlArrayElement, "Control array element does not exist");
    return *lblMovra_[static_cast<size_t>(index)];
}

Label& StartForm::lblZAV(int index) const
{
    // The constructor fills all four slots, so only the range needs checking.
    if (index < 0 || index >= static_cast<int>(lblZAV_.size()))
        throw platform::Error(err::NoControlArrayElement, "Control array element does not exist");
    return *lblZAV_[static_cast<size_t>(index)];
}

// Order matters: DoResize stacks labels by their heights and shrinks a long name, so the captions
// must be set first.
void StartForm::LoadForm()
{
    CenterForm(*this);
    Items();
    Init();
    DoResize();
}

void StartForm::Items()
{
    resume([&] { lblMovra(0).SetCaption(ProgramDisplayName(platform::app::ExeName())); });
    resume([&] { lblMovra(1).SetCaption(platform::app::ProductName()); });
    resume([&] { lblMovra(2).SetCaption(platform::app::FileDescription()); });
    resume([&] { lblMovra(3).SetCaption(platform::app::ProductName()); });
    resume([&] { lblMovra(4).SetCaption(platform::app::LegalCopyright()); });
    resume([&] {
        const QString version = GetText(QStringLiteral("Version"), QStringLiteral("About"));
        const QString revision = GetText(QStringLiteral("Revision"));
        // With Major 2, Minor 5 and Revision 10, this gives the version text + " 2.5 " + the
        // revision text + " 10". The Revision lookup passes no form key, so it uses "About",
        // remembered from the line before.
        lblMovra(7).SetCaption(version + Str(platform::app::Major()) + "." +
                               QString::number(platform::app::Minor()) + " " + revision +
                               Str(platform::app::Revision()));
    });
}

void StartForm::Init()
{
    // UnloadStartForm reads this flag to decide whether there is a screen to unload.
    g.StartFormLoaded = 1;
    Screen::SetMousePointer(vbDefault);
}

void StartForm::DoResize()
{
    const double W = ScaleWidth();
    const double H = ScaleHeight();
    // L0 is the name label's left edge, set in the constructor. It is the shared left margin for
    // the text labels and, together with W, sets the centre of the maker lines.
    const double L0 = lblMovra(0).Left();

    resume([&] { imgForm.Move(0, 0, W, H); });
    resume([&] {
        lblClose.SetTop(-1);
        // The X label ends 2 units past the right edge, just as its top lies 1 unit above the
        // client area.
        lblClose.SetLeft(W - lblClose.Width() + 2);
    });
    resume([&] {
        Label& name = lblMovra(0);
        // A name longer than five characters drops from 27.75 points to 22, so "MOVRA" keeps the
        // large size. This runs before the version label is placed, so that label's top uses the
        // shrunk height.
        if (name.Caption().size() > 5) {
            FontSpec font = name.Font();
            font.Size = 22;
            name.SetFont(font);
        }
    });
    resume([&] {
        Label& version = lblMovra(7);
        version.SetLeft(L0);
        version.SetWidth(W - version.Left());
        // The version label overlaps the bottom of the name label by 8 units.
        version.SetTop(lblMovra(0).Top() + lblMovra(0).Height() - 8);
    });
    resume([&] {
        Label& product = lblMovra(1);
        product.SetLeft(L0);
        product.SetWidth(W - product.Left());
        product.SetTop(lblMovra(7).Top() + lblMovra(7).Height());
    });
    // Each label goes directly below the previous one, so 2, 3 and 4 must be placed in this order,
    // after label 1, whose width they take.
    for (int i : {2, 3, 4}) {
        resume([&] {
            Label& label = lblMovra(i);
            label.SetLeft(L0);
            label.SetWidth(lblMovra(1).Width());
            const Label& above = lblMovra(i - 1);
            label.SetTop(above.Top() + above.Height());
        });
    }
    resume([&] { lblZAV(3).SetTop(H - lblZAV(3).Height() - 4); });
    for (int i : {2, 1, 0})
        resume([&] { lblZAV(i).SetTop(lblZAV(i + 1).Top() - lblZAV(i).Height()); });
    for (int i = 0; i < 4; ++i)
        resume([&] { lblZAV(i).SetLeft((W - L0) / 2 + L0 - lblZAV(i).Width() / 2); });
}

} // namespace core

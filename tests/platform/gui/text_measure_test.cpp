// Measuring many texts at once in a form's font: the same widths as the form's TextWidth,
// also when the texts are spread over several threads.

#include "platform/gui/gui.h"
#include "gui_test_support.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace platform::gui;

TEST(TextMeasure, WidthsAndTheWidestAreTheFormsTextWidths)
{
    Form form(QStringLiteral("ShowItems"));
    form.SetFont(FontSpec{QStringLiteral("MS Sans Serif"), 8.25, false, false});
    const TextMeasure measure(form);

    struct Case {
        int count;
        const char* what;
    };
    for (const Case& c : {Case{0, "none"}, Case{3, "a few, in this thread"}, Case{30000, "many, on several threads"}}) {
        SCOPED_TRACE(c.what);
        QStringList texts;
        double expected = 0;
        for (int i = 0; i < c.count; ++i) {
            // Varied lengths and letters, a line break now and then; the widest one far in.
            QString text = QStringLiteral("Übersetzung %1 ").arg(i) + QString(i % 37, QLatin1Char(i % 2 ? 'i' : 'W'));
            if (i % 101 == 0)
                text += QStringLiteral("\r\nsecond line");
            if (i == c.count * 2 / 3)
                text += QStringLiteral(" and the widest of them all, by a long way, with more words");
            texts << text;
            if (i % 97 == 0 || i == c.count * 2 / 3 || c.count < 100) {
                ASSERT_EQ(measure.Width(text), form.TextWidth(text)) << text.toStdString();
            }
            expected = std::max(expected, form.TextWidth(text));
        }
        EXPECT_EQ(measure.Widest(texts), expected);
    }
}

} // namespace

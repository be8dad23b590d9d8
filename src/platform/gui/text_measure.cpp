// Measuring many texts in a form's font at once, the many on several threads.

#include "platform/gui/gui_internal.h"

#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::gui {

TextMeasure::TextMeasure(const Form& form) : metrics_(ToQFont(form.Font()))
{
    const QFont font = ToQFont(form.Font());
    family_ = font.family();
    pointSize_ = font.pointSizeF();
    bold_ = font.bold();
    italic_ = font.italic();
}

double TextMeasure::Width(const QString& text) const
{
    return MeasureText(metrics_, text).width() * TwipsPerPixel;
}

double TextMeasure::Widest(const QStringList& texts) const
{
    // Below this many, starting threads costs more than it saves.
    constexpr qsizetype kPerThread = 4000;
    const qsizetype n = texts.size();
    const int threads = int(std::clamp<qsizetype>(n / kPerThread, 1, std::max(1, QThread::idealThreadCount())));
    const auto widest = [&](const QFontMetrics& metrics, qsizetype from, qsizetype to) {
        int pixels = 0;
        for (qsizetype i = from; i < to; ++i)
            pixels = std::max(pixels, MeasureText(metrics, texts[i]).width());
        return pixels;
    };
    if (threads == 1)
        return widest(metrics_, 0, n) * TwipsPerPixel;
    std::vector<int> results(size_t(threads), 0);
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 1; t < threads; ++t) {
        const qsizetype from = n * t / threads, to = n * (t + 1) / threads;
        workers.emplace_back(QThread::create([&, t, from, to] {
            // A font of this thread's own: font engines are cached per thread.
            QFont font(family_);
            font.setPointSizeF(pointSize_);
            font.setBold(bold_);
            font.setItalic(italic_);
            const QFontMetrics metrics(font);
            results[size_t(t)] = widest(metrics, from, to);
        }));
        workers.back()->start();
    }
    results[0] = widest(metrics_, 0, n / threads);
    for (auto& worker : workers)
        worker->wait();
    return *std::max_element(results.begin(), results.end()) * TwipsPerPixel;
}

} // namespace platform::gui

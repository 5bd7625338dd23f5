#pragma once

#include "tests/support/Ink.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace oszibel::testing {

// Qt's SVG renderer, not ours, turns the file back into pixels.
inline QImage renderSvg(const QByteArray &svg, QSize size)
{
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Poppler's pdftoppm, not ours, turns the PDF file's page into pixels, one per point and
// without smoothing, so that a line's grazed neighbours stay white. A missing pdftoppm is a
// failure: the set-up installs it, and a check that quietly does not run hides faults.
inline QImage renderPdf(const QString &pdfFile)
{
    const QTemporaryDir folder;
    const QString stem = folder.filePath(QStringLiteral("seite"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-aa"),
                    QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                    QStringLiteral("-singlefile"), pdfFile, stem});
    const bool ended = pdftoppm.waitForFinished(60000);
    EXPECT_TRUE(ended && pdftoppm.exitStatus() == QProcess::NormalExit && pdftoppm.exitCode() == 0)
        << "pdftoppm: " << pdftoppm.errorString().toStdString() << "\n"
        << pdftoppm.readAllStandardError().toStdString();
    return QImage(stem + QStringLiteral(".ppm")).convertToFormat(QImage::Format_RGB32);
}

// The pixels of `of` that have no inked pixel of `in` within one pixel.
inline std::vector<InkPixel> inkAwayFrom(const std::set<InkPixel> &of, const std::set<InkPixel> &in)
{
    std::vector<InkPixel> away;
    for (const auto &[x, y] : of) {
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
            for (int dx = -1; dx <= 1 && !near; ++dx)
                near = in.contains({x + dx, y + dy});
        }
        if (!near)
            away.push_back({x, y});
    }
    return away;
}

// Every inked pixel of each picture lies within one pixel of an inked pixel of the other:
// what a vector file may differ by from the bitmap, where renderers smooth the edges.
inline void expectSameInk(const QImage &raster, const QImage &rendered)
{
    const auto rasterInk = inkOf(raster);
    const auto renderedInk = inkOf(rendered);
    ASSERT_FALSE(rasterInk.empty());
    const auto missing = inkAwayFrom(rasterInk, renderedInk);
    const auto extra = inkAwayFrom(renderedInk, rasterInk);
    EXPECT_TRUE(missing.empty()) << missing.size() << " drawn pixels missing in the file, first at "
                                 << missing.front().first << "," << missing.front().second;
    EXPECT_TRUE(extra.empty()) << extra.size() << " pixels of the file not drawn, first at "
                               << extra.front().first << "," << extra.front().second;
}

} // namespace oszibel::testing

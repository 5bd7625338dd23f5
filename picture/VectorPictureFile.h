#pragma once

#include <QByteArray>
#include <QImage>

namespace oszibel {

class VectorPicture;

// Vector files of a picture. The page has the picture's size, one unit (an SVG pixel, a PDF
// point) per pixel, so that a renderer at 96 (SVG) or 72 (PDF) dots per inch gives the
// picture's pixels back. The page is white, without axes or frame. Lines run through the
// centres of their pixels with round caps and joins; single pixels are 1 x 1 squares on the
// pixel grid. All coordinates are integers.
//
// SVG is written here directly: Qt's QSvgGenerator, given the same lines and squares, needs
// about six times as long for a million points of lines and over fifteen times as long for
// squares, which it writes as rect elements three times the size of ours
// (bench/picture/VectorPictureBench.cpp). Long runs are split into elements of a few thousand
// points, far below the 10 MB that XML parsers such as libxml2 accept in one attribute by
// default.
QByteArray svgOf(const VectorPicture &drawing);
QByteArray pdfOf(const VectorPicture &drawing);

// For a picture that exists only as a bitmap (the graph window's trace): the page holds the
// bitmap, embedded without loss (PNG in SVG).
QByteArray svgOf(const QImage &image);
QByteArray pdfOf(const QImage &image);

} // namespace oszibel

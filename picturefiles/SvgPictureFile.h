#pragma once

#include "picturefiles/VectorPictureFile.h"

namespace oszibel {

// SVG written directly: Qt's QSvgGenerator, given the same lines and squares, needs about six
// times as long for a million points of lines and over fifteen times as long for squares,
// which it writes as rect elements three times the size of ours
// (bench/picture/VectorPictureBench.cpp). A run of lines is a group with the pen's attributes
// holding polylines, a set of pixels a group with the colour holding paths of unit squares.
class SvgPictureFile : public VectorPictureFile
{
public:
    // Writes the file's head and the white page.
    SvgPictureFile(int width, int height, ByteSink sink);

    void startLines(QRgb rgb, int penWidth, VectorPoint from) override;
    void lineTo(VectorPoint to) override;
    void startPixels(QRgb rgb) override;
    void pixel(VectorPoint at) override;
    void clear() override;
    void finish() override;

    // The page with the bitmap on it as a PNG.
    static void writeImage(const QImage &image, const ByteSink &sink);

private:
    enum class Open { Nothing, Lines, Pixels };

    void endMark();
    void colour(QRgb rgb);

    ByteOutput m_out;
    int m_width;
    int m_height;
    Open m_open = Open::Nothing;
    // Points or squares in the open element, and the run's last point.
    std::size_t m_inElement = 0;
    VectorPoint m_last;
    bool m_drawnOnPage = false;
};

} // namespace oszibel

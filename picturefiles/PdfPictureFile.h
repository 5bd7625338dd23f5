#pragma once

#include "picturefiles/DeflateStream.h"
#include "picturefiles/VectorPictureFile.h"

#include <array>

namespace oszibel {

// PDF written directly, in constant memory: one page whose content stream of path and
// rectangle operators is compressed as it is made. The stream's length is an object of its own
// after it, and the table of objects comes at the end, so nothing waits for the drawing to
// end. The content turns the page's y axis downwards first, so that every point is written
// with the picture's own integer coordinates; a run of lines adds the half-pixel offset that
// puts them on the pixels' centres.
class PdfPictureFile : public VectorPictureFile
{
public:
    // Writes the objects before the content and starts it with the white page.
    PdfPictureFile(int width, int height, ByteSink sink);

    void startLines(QRgb rgb, int penWidth, VectorPoint from) override;
    void lineTo(VectorPoint to) override;
    void startPixels(QRgb rgb) override;
    void pixel(VectorPoint at) override;
    void clear() override;
    void finish() override;

    // A page that shows the bitmap as an image object, compressed without loss.
    static void writeImage(const QImage &image, const ByteSink &sink);

private:
    enum class Open { Nothing, Lines, Pixels };

    void endMark();
    void colour(QRgb rgb);
    void whitePage();

    ByteOutput m_file;
    std::array<std::uint64_t, 8> m_offsets {};
    DeflateStream m_deflate;
    ByteOutput m_content;
    int m_width;
    int m_height;
    Open m_open = Open::Nothing;
    std::size_t m_inElement = 0;
    VectorPoint m_last;
    bool m_drawnOnPage = false;
};

} // namespace oszibel

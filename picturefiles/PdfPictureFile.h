#pragma once

#include "picturefiles/DeflatePieces.h"
#include "picturefiles/VectorPictureFile.h"

#include <cstdint>
#include <vector>

namespace oszibel {

// PDF written directly, in constant memory: one page whose content of path and rectangle
// operators is compressed as it is made, a stream for each piece of it (DeflatePieces), each
// written with its length as soon as it is compressed. The array of those streams that the
// page names, and the table of objects, come at the end, so nothing waits for the drawing to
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
    // Where each object starts, by its number less one; the content's streams come last.
    std::vector<std::uint64_t> m_offsets;
    DeflatePieces m_deflate;
    ByteOutput m_content;
    int m_width;
    int m_height;
    Open m_open = Open::Nothing;
    std::size_t m_inElement = 0;
    VectorPoint m_last;
    bool m_drawnOnPage = false;
};

} // namespace oszibel

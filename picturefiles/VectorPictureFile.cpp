/*
 * Chooses between the SVG and PDF writers: create returns one that takes a drawing mark by mark,
 * while writeVectorPage puts a finished bitmap on a page in one call.
 */
#include "picturefiles/VectorPictureFile.h"

#include "picturefiles/PdfPictureFile.h"
#include "picturefiles/SvgPictureFile.h"

#include <utility>

namespace oszibel {

std::unique_ptr<VectorPictureFile> VectorPictureFile::create(VectorFormat format, int width,
                                                             int height, ByteSink sink)
{
    if (format == VectorFormat::Pdf)
        return std::make_unique<PdfPictureFile>(width, height, std::move(sink));
    // Whatever is not Pdf is written as SVG.
    return std::make_unique<SvgPictureFile>(width, height, std::move(sink));
}

void writeVectorPage(const QImage &image, VectorFormat format, const ByteSink &sink)
{
    if (format == VectorFormat::Pdf)
        PdfPictureFile::writeImage(image, sink);
    else
        SvgPictureFile::writeImage(image, sink);
}

} // namespace oszibel

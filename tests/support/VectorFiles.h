#pragma once

#include "picturefiles/VectorPicture.h"

#include <QByteArray>

#include <functional>
#include <string_view>

namespace oszibel::testing {

// The whole file that draw makes of a picture of that size, gathered from the writer's sink.
inline QByteArray vectorFileOf(VectorFormat format, int width, int height,
                               const std::function<void(VectorPicture &)> &draw)
{
    QByteArray bytes;
    VectorPicture drawing(width, height, format, [&bytes](std::string_view piece) {
        bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
    });
    draw(drawing);
    drawing.finish();
    return bytes;
}

} // namespace oszibel::testing

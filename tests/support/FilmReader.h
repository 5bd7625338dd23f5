#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace oszibel::testing {

// A film as FFmpeg's own decoders read it, not through anything of ours: every picture of its
// video stream in RGB32 (YUV converted back with the matrix and range the stream names), and
// its sound track, if any, as interleaved float samples at the track's own rate.
struct DecodedFilm
{
    QString videoCodec;
    std::vector<QImage> frames; // those asked for, in order
    int frameCount = 0;
    QString soundCodec; // empty without a sound track
    int soundRate = 0;
    int soundChannels = 0;
    std::vector<float> sound;
};

// Empty codec names when the file cannot be read. A long film of large frames keeps only the
// frames `keep` asks for (by their index from 0), all without it.
DecodedFilm decodeFilm(const std::string &path, const std::function<bool(int)> &keep = {});

// What ffprobe says of a film, frames counted: its JSON with "streams" and "format". Nothing
// when ffprobe is missing or fails.
std::optional<QJsonObject> probeFilm(const QString &path);

// Peak signal-to-noise ratio of two pictures of one size over all three colour channels, in
// decibels; infinite for equal pictures.
double psnr(const QImage &a, const QImage &b);

// Pixels that differ, for failure messages.
int differingPixels(const QImage &a, const QImage &b);

} // namespace oszibel::testing

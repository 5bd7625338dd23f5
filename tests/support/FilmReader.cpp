/*
 * Turns a film file into pictures and samples that tests can check, and measures how far two
 * pictures differ. decodeFilm() opens the container and up to two decoders, sends each packet to
 * the decoder of its stream and drains that decoder at once into one DecodedFilm. At the end of
 * the file both decoders are flushed, so the frames they still hold come out too. probeFilm() is
 * independent of this and asks the ffprobe program instead.
 */
#include "tests/support/FilmReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QJsonDocument>
#include <QProcess>

#include <cmath>
#include <limits>
#include <memory>

namespace oszibel::testing {

namespace {

// A null codec marks a stream that was not found; its index is then negative, which no packet
// carries. avcodec_free_context() accepts the null as well.
struct Decoder
{
    ~Decoder() { avcodec_free_context(&codec); }
    AVCodecContext *codec = nullptr;
    int stream = -1;
};

bool openDecoder(AVFormatContext *container, AVMediaType type, Decoder &decoder)
{
    const AVCodec *found = nullptr;
    decoder.stream = av_find_best_stream(container, type, -1, -1, &found, 0);
    if (decoder.stream < 0 || found == nullptr)
        return false;
    decoder.codec = avcodec_alloc_context3(found);
    avcodec_parameters_to_context(decoder.codec, container->streams[decoder.stream]->codecpar);
    // The copied parameters do not hold the unit of the packets' timestamps, so the decoder is
    // told it separately, before it is opened.
    decoder.codec->pkt_timebase = container->streams[decoder.stream]->time_base;
    return avcodec_open2(decoder.codec, found, nullptr) == 0;
}

QImage toRgb32(const AVFrame &frame)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    SwsContext *scaler
        = sws_getContext(frame.width, frame.height, format, frame.width, frame.height,
                         AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const bool yuv = format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
    if (yuv) {
        // Only a frame marked BT.709 gets that matrix; one that names no matrix falls to the
        // default. The range matters as much: limited-range luma runs from 16 to 235 and must be
        // stretched to 0 to 255, full-range luma must not.
        const int matrix = frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
        const int fullRange = frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        // The 1 after the second matrix asks for full-range output. Brightness 0 adds nothing, and
        // contrast and saturation are 16.16 fixed-point numbers, so 1 << 16 is a factor of 1.0.
        sws_setColorspaceDetails(scaler, sws_getCoefficients(matrix), fullRange,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    // The converter writes whole blocks of pixels and may reach past a row's end: the rows get
    // room to spare, and a row more.
    QImage image(frame.width + 16, frame.height + 1, QImage::Format_RGB32);
    std::uint8_t *planes[1] = {image.bits()};
    // The stride must be that of the widened image: a frame 100 pixels wide has rows of 116 * 4 =
    // 464 bytes, of which the copy below keeps the first 400.
    const int strides[1] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    sws_freeContext(scaler);
    return image.copy(0, 0, frame.width, frame.height);
}

void appendSound(const AVFrame &frame, DecodedFilm &film)
{
    SwrContext *resampler = nullptr;
    AVChannelLayout layout {};
    av_channel_layout_copy(&layout, &frame.ch_layout);
    // Layout and rate are the same on both sides, so only the sample format changes, to
    // interleaved float. With no change of rate no samples are held back for a later call, which
    // is why each frame can have a resampler of its own.
    swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_FLT, frame.sample_rate, &layout,
                        static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    swr_init(resampler);
    const int channels = frame.ch_layout.nb_channels;
    std::vector<float> samples(static_cast<std::size_t>(frame.nb_samples * channels));
    auto *out = reinterpret_cast<std::uint8_t *>(samples.data());
    const int made
        = swr_convert(resampler, &out, frame.nb_samples,
                      const_cast<const std::uint8_t **>(frame.extended_data), frame.nb_samples);
    // swr_convert() returns samples per channel, or a negative error, which adds nothing here.
    // 1024 made in stereo keep 2048 floats.
    samples.resize(static_cast<std::size_t>(std::max(made, 0) * channels));
    film.sound.insert(film.sound.end(), samples.begin(), samples.end());
    swr_free(&resampler);
    av_channel_layout_uninit(&layout);
}

// Takes every frame the decoder has ready.
void drain(Decoder &decoder, AVFrame *frame, const std::function<bool(int)> &keep,
           DecodedFilm &film)
{
    // Ends when the decoder wants another packet, has been flushed to its end, or reports an
    // error.
    while (avcodec_receive_frame(decoder.codec, frame) == 0) {
        if (decoder.codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            // `keep` sees the index before it is raised, so the first picture is 0. A picture not
            // kept is still decoded and counted; it saves the conversion and the memory.
            if (!keep || keep(film.frameCount))
                film.frames.push_back(toRgb32(*frame));
            ++film.frameCount;
        } else
            appendSound(*frame, film);
        av_frame_unref(frame);
    }
}

} // namespace

DecodedFilm decodeFilm(const std::string &path, const std::function<bool(int)> &keep)
{
    DecodedFilm film;
    AVFormatContext *container = nullptr;
    if (avformat_open_input(&container, path.c_str(), nullptr, nullptr) != 0)
        return film;
    // Made only after a successful open. It holds the address of `container` because
    // avformat_close_input() takes a pointer to the pointer, and it closes the file on each return
    // below.
    const std::unique_ptr<AVFormatContext *, void (*)(AVFormatContext **)> closer(
        &container, avformat_close_input);
    if (avformat_find_stream_info(container, nullptr) < 0)
        return film;
    Decoder video;
    Decoder sound;
    if (openDecoder(container, AVMEDIA_TYPE_VIDEO, video))
        film.videoCodec = QString::fromUtf8(avcodec_get_name(video.codec->codec_id));
    if (openDecoder(container, AVMEDIA_TYPE_AUDIO, sound)) {
        film.soundCodec = QString::fromUtf8(avcodec_get_name(sound.codec->codec_id));
        film.soundRate = sound.codec->sample_rate;
        film.soundChannels = sound.codec->ch_layout.nb_channels;
    }
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    while (av_read_frame(container, packet) == 0) {
        Decoder *decoder = packet->stream_index == video.stream ? &video
            : packet->stream_index == sound.stream              ? &sound
                                                                : nullptr;
        if (decoder != nullptr && decoder->codec != nullptr) {
            // Draining after each packet makes room in the decoder, which may otherwise refuse the
            // next one.
            avcodec_send_packet(decoder->codec, packet);
            drain(*decoder, frame, keep, film);
        }
        av_packet_unref(packet);
    }
    for (Decoder *decoder : {&video, &sound}) {
        if (decoder->codec != nullptr) {
            // A null packet starts the flush. Decoders hold pictures back to put them in display
            // order, and without this step the last ones would be missing.
            avcodec_send_packet(decoder->codec, nullptr);
            drain(*decoder, frame, keep, film);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return film;
}

std::optional<QJsonObject> probeFilm(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
                 QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!probe.waitForFinished(60'000) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(probe.readAllStandardOutput());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

double psnr(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    // Minus infinity fails any check for a least value, so a wrong size cannot pass for a good
    // match.
    if (first.size() != second.size())
        return -std::numeric_limits<double>::infinity();
    double squares = 0.0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *one = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *other = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            const double red = qRed(one[x]) - qRed(other[x]);
            const double green = qGreen(one[x]) - qGreen(other[x]);
            const double blue = qBlue(one[x]) - qBlue(other[x]);
            squares += red * red + green * green + blue * blue;
        }
    }
    if (squares == 0.0)
        return std::numeric_limits<double>::infinity();
    // The mean is over three channels per pixel. One pixel that is off by 10 in each channel gives
    // 300 / 3 = 100, and 10 * log10(65025 / 100) is about 28.1 dB.
    const double meanSquare = squares / (3.0 * first.width() * first.height());
    return 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

int differingPixels(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    if (first.size() != second.size())
        return -1;
    int count = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *one = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *other = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        // The mask leaves out the top byte, which holds no colour in RGB32.
        for (int x = 0; x < first.width(); ++x)
            count += (one[x] & 0xFFFFFFu) != (other[x] & 0xFFFFFFu) ? 1 : 0;
    }
    return count;
}

} // namespace oszibel::testing

#include "film/FilmEncoder.h"

#include "files/AtomicFile.h"
#include "files/WriteAll.h"
#include "film/FilmError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace oszibel {

namespace {

constexpr int OutputBufferSize = 1 << 16;
// Sound tracks get enough bits that an oscilloscope's figure survives the codec.
constexpr std::int64_t SoundBitRate = 192'000;
constexpr int FallbackRate = 48000;
constexpr int StagingSpare = 16; // pixels beyond each row that the converter may read

// The libraries' own talk (encoder settings, statistics) stays off standard error; their
// failures reach the user as exceptions.
void quietenLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// The muxer's output: positioned writes into the descriptor, which the muxer may seek back in
// to fill in sizes and indexes; or a stream, written in order.
struct DescriptorOutput
{
    int descriptor = -1;
    std::int64_t position = 0;
    std::int64_t end = 0;
    int error = 0; // errno of the first failed write
};

int writeStream(void *opaque, std::uint8_t *bytes, int size)
{
    auto &output = *static_cast<DescriptorOutput *>(opaque);
    const int error = writeAll(
        output.descriptor, {reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(size)});
    if (error != 0) {
        output.error = error;
        return AVERROR(error);
    }
    output.position += size;
    return size;
}

int writeOutput(void *opaque, std::uint8_t *bytes, int size)
{
    auto &output = *static_cast<DescriptorOutput *>(opaque);
    const int error
        = writeAllAt(output.descriptor, static_cast<std::uint64_t>(output.position),
                     {reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(size)});
    if (error != 0) {
        output.error = error;
        return AVERROR(error);
    }
    output.position += size;
    output.end = std::max(output.end, output.position);
    return size;
}

std::int64_t seekOutput(void *opaque, std::int64_t offset, int whence)
{
    auto &output = *static_cast<DescriptorOutput *>(opaque);
    std::int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return output.end;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = output.position + offset;
        break;
    case SEEK_END:
        target = output.end + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (target < 0)
        return AVERROR(EINVAL);
    output.position = target;
    return target;
}

struct CodecChoice
{
    const char *muxer;
    const char *videoEncoder;
    const char *videoName; // for messages
    const char *soundEncoder;
    const char *soundName;
    int soundRate; // 0: the sound's own rate where the encoder takes it
};

CodecChoice codecsFor(FilmFormat format)
{
    switch (format) {
    case FilmFormat::Gif:
        return {"gif", "gif", "GIF", nullptr, nullptr, 0};
    case FilmFormat::Mp4:
        return {"mp4", "libx264", "H.264", "aac", "AAC", 0};
    case FilmFormat::WebM:
        // Opus decodes at 48000 per second whatever it was made from.
        return {"webm", "libvpx-vp9", "VP9", "libopus", "Opus", 48000};
    }
    return {"mp4", "libx264", "H.264", "aac", "AAC", 0};
}

// The encoder settings that keep a film of thin lines sharp and quick to make. Both encoders
// use every core (thread_count 0 lets them choose) unless the frames are so large that fewer
// threads have to keep the film within its memory.
void setVideoOptions(const FilmSettings &settings, AVCodecContext &codec, AVDictionary *&options)
{
    const FilmFormat format = settings.format;
    codec.thread_count = FilmLimits::encoderThreads(format, settings.width, settings.height,
                                                    settings.makerBytesPerPixel);
    if (format == FilmFormat::Mp4) {
        // The fastest preset: on pictures of thin lines it also keeps the most detail at the
        // same quality setting, for files about half as large again as "veryfast" makes.
        av_dict_set(&options, "preset", "ultrafast", 0);
        av_dict_set(&options, "crf", "18", 0);
    } else if (format == FilmFormat::WebM) {
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        // Realtime encoding looks at no frames ahead: none need to be kept.
        av_dict_set(&options, "lag-in-frames", "0", 0);
        av_dict_set(&options, "crf", "30", 0);
        codec.bit_rate = 0; // constant quality
    }
}

const AVCodec *findEncoder(const char *name, const char *displayName)
{
    const AVCodec *encoder = avcodec_find_encoder_by_name(name);
    if (encoder == nullptr)
        throw FilmError(std::string(displayName) + "-Encoder " + name + " fehlt");
    return encoder;
}

// The rate the sound is encoded at: its own where the encoder takes it, else 48000.
int encodedRate(const AVCodec &encoder, const CodecChoice &codecs, std::uint32_t rate)
{
    if (codecs.soundRate != 0)
        return codecs.soundRate;
    if (encoder.supported_samplerates == nullptr)
        return static_cast<int>(rate);
    for (const int *offered = encoder.supported_samplerates; *offered != 0; ++offered) {
        if (*offered == static_cast<int>(rate))
            return *offered;
    }
    return FallbackRate;
}

} // namespace

struct FilmEncoder::State
{
    ~State()
    {
        av_packet_free(&packet);
        av_frame_free(&videoFrame);
        av_frame_free(&soundFrame);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        sws_freeContext(scaler);
        swr_free(&resampler);
        if (soundFifo != nullptr)
            av_audio_fifo_free(soundFifo);
        if (converted != nullptr)
            av_freep(&converted[0]);
        av_freep(&converted);
        avformat_free_context(container);
        if (io != nullptr)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }

    // A failed step: the file's own error when writing failed, else the library's.
    [[noreturn]] void fail(const char *step, int error) const
    {
        if (output.error != 0)
            throw FileCreateError(fileName, output.error, FileCreateError::Step::Write);
        throw FilmError(step, error);
    }
    void check(int result, const char *step) const
    {
        if (result < 0)
            fail(step, result);
    }

    void openContainer(const CodecChoice &codecs);
    void openVideo(const CodecChoice &codecs);
    void openSound(const CodecChoice &codecs, std::uint32_t rate);
    void encode(AVCodecContext *codec, AVStream *stream, const AVFrame *frame);
    struct Rows
    {
        int first = 0;
        int end = 0;
    };
    Rows stage(const QImage &frame);
    void convertPicture(const QImage &frame);
    void encodeSoundFrames(bool all);

    std::string fileName;
    FilmSettings settings;
    DescriptorOutput output;
    AVIOContext *io = nullptr;
    AVFormatContext *container = nullptr;
    AVCodecContext *video = nullptr;
    AVStream *videoStream = nullptr;
    AVFrame *videoFrame = nullptr;
    SwsContext *scaler = nullptr;
    // The frame before, in rows of the film's size (MP4 pads odd sizes with white) with room
    // to spare: the converter reads whole blocks of pixels, past a row's end and past the last
    // row. A build-up often shows the same picture for many frames; those are converted once.
    std::vector<QRgb> staging;
    std::size_t stagingStride = 0; // pixels
    bool staged = false;
    std::int64_t frames = 0;

    AVCodecContext *sound = nullptr;
    AVStream *soundStream = nullptr;
    AVFrame *soundFrame = nullptr;
    SwrContext *resampler = nullptr;
    AVAudioFifo *soundFifo = nullptr;
    std::uint8_t **converted = nullptr; // the resampler's output, one plane per channel
    int convertedCapacity = 0;
    std::int64_t soundSamples = 0; // encoded so far, at the encoder's rate

    AVPacket *packet = nullptr;
    bool finished = false;
};

void FilmEncoder::State::openContainer(const CodecChoice &codecs)
{
    check(avformat_alloc_output_context2(&container, nullptr, codecs.muxer, nullptr),
          "Container anlegen");
    auto *buffer = static_cast<std::uint8_t *>(av_malloc(OutputBufferSize));
    if (buffer == nullptr)
        fail("Puffer anlegen", AVERROR(ENOMEM));
    io = settings.seekable
        ? avio_alloc_context(buffer, OutputBufferSize, 1, &output, nullptr, writeOutput, seekOutput)
        : avio_alloc_context(buffer, OutputBufferSize, 1, &output, nullptr, writeStream, nullptr);
    if (io == nullptr) {
        av_free(buffer);
        fail("Ausgabe anlegen", AVERROR(ENOMEM));
    }
    container->pb = io;
    packet = av_packet_alloc();
    if (packet == nullptr)
        fail("Paket anlegen", AVERROR(ENOMEM));
}

void FilmEncoder::State::openVideo(const CodecChoice &codecs)
{
    const AVCodec *encoder = findEncoder(codecs.videoEncoder, codecs.videoName);
    video = avcodec_alloc_context3(encoder);
    if (video == nullptr)
        fail("Bild-Encoder anlegen", AVERROR(ENOMEM));
    const bool gif = settings.format == FilmFormat::Gif;
    const bool even = settings.format == FilmFormat::Mp4;
    video->width = even ? settings.width + settings.width % 2 : settings.width;
    video->height = even ? settings.height + settings.height % 2 : settings.height;
    video->time_base = AVRational {1, settings.fps};
    video->framerate = AVRational {settings.fps, 1};
    video->pix_fmt = gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
    if (!gif) {
        // The colours are converted with the BT.709 matrix into the limited range, and said so.
        video->colorspace = AVCOL_SPC_BT709;
        video->color_primaries = AVCOL_PRI_BT709;
        video->color_trc = AVCOL_TRC_BT709;
        video->color_range = AVCOL_RANGE_MPEG;
    }
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    setVideoOptions(settings, *video, options);
    const int opened = avcodec_open2(video, encoder, &options);
    av_dict_free(&options);
    check(opened, (std::string(codecs.videoName) + "-Encoder öffnen").c_str());

    videoStream = avformat_new_stream(container, nullptr);
    if (videoStream == nullptr)
        fail("Bildspur anlegen", AVERROR(ENOMEM));
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;
    check(avcodec_parameters_from_context(videoStream->codecpar, video), "Bildspur anlegen");

    videoFrame = av_frame_alloc();
    if (videoFrame == nullptr)
        fail("Bild anlegen", AVERROR(ENOMEM));
    videoFrame->format = video->pix_fmt;
    videoFrame->width = video->width;
    videoFrame->height = video->height;
    check(av_frame_get_buffer(videoFrame, 0), "Bild anlegen");

    stagingStride = static_cast<std::size_t>(video->width + StagingSpare);
    staging.assign(stagingStride * static_cast<std::size_t>(video->height + 1), settings.padding);
    if (gif)
        return;
    // Qt's RGB32 is 0xffRRGGBB in native byte order, which is FFmpeg's RGB32 too.
    scaler
        = sws_getContext(video->width, video->height, AV_PIX_FMT_RGB32, video->width, video->height,
                         AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler == nullptr)
        fail("Farbumrechnung anlegen", AVERROR(EINVAL));
    check(sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                   sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16),
          "Farbumrechnung anlegen");
}

void FilmEncoder::State::openSound(const CodecChoice &codecs, std::uint32_t rate)
{
    const AVCodec *encoder = findEncoder(codecs.soundEncoder, codecs.soundName);
    sound = avcodec_alloc_context3(encoder);
    if (sound == nullptr)
        fail("Ton-Encoder anlegen", AVERROR(ENOMEM));
    sound->sample_fmt
        = encoder->sample_fmts != nullptr ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = encodedRate(*encoder, codecs, rate);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    check(av_channel_layout_copy(&sound->ch_layout, &stereo), "Ton-Encoder anlegen");
    sound->bit_rate = SoundBitRate;
    sound->time_base = AVRational {1, sound->sample_rate};
    sound->thread_count = 0;
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    // FFmpeg's own AAC encoder searches long for the best coding by default; its fast search
    // keeps an oscilloscope's figure as well.
    av_dict_set(&options, "aac_coder", "fast", 0);
    const int opened = avcodec_open2(sound, encoder, &options);
    av_dict_free(&options);
    check(opened, (std::string(codecs.soundName) + "-Encoder öffnen").c_str());

    soundStream = avformat_new_stream(container, nullptr);
    if (soundStream == nullptr)
        fail("Tonspur anlegen", AVERROR(ENOMEM));
    soundStream->time_base = sound->time_base;
    check(avcodec_parameters_from_context(soundStream->codecpar, sound), "Tonspur anlegen");

    check(swr_alloc_set_opts2(&resampler, &sound->ch_layout, sound->sample_fmt, sound->sample_rate,
                              &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(rate), 0, nullptr),
          "Tonumrechnung anlegen");
    check(swr_init(resampler), "Tonumrechnung anlegen");
    soundFifo = av_audio_fifo_alloc(sound->sample_fmt, 2, 1);
    if (soundFifo == nullptr)
        fail("Tonpuffer anlegen", AVERROR(ENOMEM));

    // Encoders that take any number of samples get them in pieces of the usual size.
    const int frameSize = sound->frame_size > 0 ? sound->frame_size : 1024;
    soundFrame = av_frame_alloc();
    if (soundFrame == nullptr)
        fail("Tonblock anlegen", AVERROR(ENOMEM));
    soundFrame->format = sound->sample_fmt;
    soundFrame->sample_rate = sound->sample_rate;
    soundFrame->nb_samples = frameSize;
    check(av_channel_layout_copy(&soundFrame->ch_layout, &sound->ch_layout), "Tonblock anlegen");
    check(av_frame_get_buffer(soundFrame, 0), "Tonblock anlegen");
}

// Sends a frame (or, with none, the end) and writes every packet the encoder gives back.
void FilmEncoder::State::encode(AVCodecContext *codec, AVStream *stream, const AVFrame *frame)
{
    check(avcodec_send_frame(codec, frame), "Kodieren");
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return;
        check(received, "Kodieren");
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        check(av_interleaved_write_frame(container, packet), "Schreiben");
    }
}

// Copies the frame's rows that differ from the frame before and returns where they lie:
// from the first to the last changed row, empty when none changed. The converted picture of the
// frame before is still in the encoder's frame: the encoder either copied it or the frame was
// copied, contents and all, to be writable again.
FilmEncoder::State::Rows FilmEncoder::State::stage(const QImage &frame)
{
    Rows changed {-1, 0};
    const auto rowBytes = static_cast<std::size_t>(frame.width()) * sizeof(QRgb);
    for (int y = 0; y < frame.height(); ++y) {
        QRgb *row = staging.data() + static_cast<std::size_t>(y) * stagingStride;
        if (!staged || std::memcmp(row, frame.constScanLine(y), rowBytes) != 0) {
            std::memcpy(row, frame.constScanLine(y), rowBytes);
            if (changed.first < 0)
                changed.first = y;
            changed.end = y + 1;
        }
    }
    staged = true;
    if (changed.first < 0)
        return {0, 0};
    return changed;
}

void FilmEncoder::State::convertPicture(const QImage &frame)
{
    const Rows changed = stage(frame);
    if (changed.first >= changed.end)
        return;
    if (settings.format == FilmFormat::Gif) {
        settings.palette.toIndices(frame, videoFrame->data[0], videoFrame->linesize[0],
                                   changed.first, changed.end);
        // The entries beyond the film's colours, which no frame uses, are set rather than
        // left as whatever the buffer held.
        auto *palette = reinterpret_cast<std::uint32_t *>(videoFrame->data[1]);
        std::fill(palette, palette + 256, 0xFF000000u);
        std::copy(settings.palette.colors().begin(), settings.palette.colors().end(), palette);
        return;
    }
    const std::uint8_t *planes[1] = {reinterpret_cast<const std::uint8_t *>(staging.data())};
    const int strides[1] = {static_cast<int>(stagingStride * sizeof(QRgb))};
    sws_scale(scaler, planes, strides, 0, video->height, videoFrame->data, videoFrame->linesize);
}

// Encodes the converted sound in the encoder's frames; `all` also the last, shorter one.
void FilmEncoder::State::encodeSoundFrames(bool all)
{
    const int fullSize = sound->frame_size > 0 ? sound->frame_size : 1024;
    while (av_audio_fifo_size(soundFifo) >= fullSize
           || (all && av_audio_fifo_size(soundFifo) > 0)) {
        check(av_frame_make_writable(soundFrame), "Tonblock anlegen");
        const int count = std::min(fullSize, av_audio_fifo_size(soundFifo));
        soundFrame->nb_samples = count;
        if (av_audio_fifo_read(soundFifo, reinterpret_cast<void **>(soundFrame->data), count)
            != count)
            fail("Tonpuffer lesen", AVERROR(EIO));
        soundFrame->pts = soundSamples;
        soundSamples += count;
        encode(sound, soundStream, soundFrame);
    }
}

FilmEncoder::FilmEncoder(int descriptor, std::string fileName, const FilmSettings &settings)
    : m_state(std::make_unique<State>())
{
    if (const auto refusal = FilmLimits::refusal(settings.format, settings.width, settings.height,
                                                 settings.makerBytesPerPixel))
        throw ProgramError(*refusal);
    quietenLibraries();
    State &state = *m_state;
    state.fileName = std::move(fileName);
    state.settings = settings;
    state.output.descriptor = descriptor;
    const CodecChoice codecs = codecsFor(settings.format);
    state.openContainer(codecs);
    state.openVideo(codecs);
    if (settings.soundRate && hasSoundTrack(settings.format))
        state.openSound(codecs, *settings.soundRate);
    AVDictionary *options = nullptr;
    // An MP4's index normally comes at the end and points back into the file; in a stream each
    // fragment carries its own.
    if (!settings.seekable && settings.format == FilmFormat::Mp4)
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    const int written = avformat_write_header(state.container, &options);
    av_dict_free(&options);
    state.check(written, "Kopf schreiben");
}

FilmEncoder::~FilmEncoder() = default;

int FilmEncoder::filmWidth() const
{
    return m_state->video->width;
}

int FilmEncoder::filmHeight() const
{
    return m_state->video->height;
}

std::int64_t FilmEncoder::framesAdded() const
{
    return m_state->frames;
}

void FilmEncoder::addFrame(const QImage &frame)
{
    State &state = *m_state;
    const bool rgb32
        = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32;
    if (!rgb32) {
        addFrame(frame.convertToFormat(QImage::Format_RGB32));
        return;
    }
    if (frame.width() != state.settings.width || frame.height() != state.settings.height)
        throw FilmError("Bild von " + std::to_string(frame.width()) + "x"
                        + std::to_string(frame.height()) + " statt "
                        + std::to_string(state.settings.width) + "x"
                        + std::to_string(state.settings.height) + " Pixeln");
    state.check(av_frame_make_writable(state.videoFrame), "Bild anlegen");
    state.convertPicture(frame);
    state.videoFrame->pts = state.frames++;
    state.encode(state.video, state.videoStream, state.videoFrame);
}

void FilmEncoder::addSound(std::span<const std::int16_t> leftRight)
{
    State &state = *m_state;
    if (state.sound == nullptr || leftRight.empty())
        return;
    const int samples = static_cast<int>(leftRight.size() / 2);
    const int room = swr_get_out_samples(state.resampler, samples);
    state.check(room, "Ton umrechnen");
    if (room > state.convertedCapacity) {
        if (state.converted != nullptr)
            av_freep(&state.converted[0]);
        av_freep(&state.converted);
        state.convertedCapacity = 0;
        state.check(av_samples_alloc_array_and_samples(&state.converted, nullptr, 2, room,
                                                       state.sound->sample_fmt, 0),
                    "Tonpuffer anlegen");
        state.convertedCapacity = room;
    }
    const auto *input = reinterpret_cast<const std::uint8_t *>(leftRight.data());
    const int made
        = swr_convert(state.resampler, state.converted, state.convertedCapacity, &input, samples);
    state.check(made, "Ton umrechnen");
    state.check(
        av_audio_fifo_write(state.soundFifo, reinterpret_cast<void **>(state.converted), made),
        "Tonpuffer schreiben");
    state.encodeSoundFrames(false);
}

void FilmEncoder::finish()
{
    State &state = *m_state;
    if (state.finished)
        return;
    if (state.sound != nullptr) {
        // What the resampler still holds back for its filter.
        const int room = state.convertedCapacity;
        if (room > 0) {
            const int made = swr_convert(state.resampler, state.converted, room, nullptr, 0);
            state.check(made, "Ton umrechnen");
            state.check(av_audio_fifo_write(state.soundFifo,
                                            reinterpret_cast<void **>(state.converted), made),
                        "Tonpuffer schreiben");
        }
        state.encodeSoundFrames(true);
        state.encode(state.sound, state.soundStream, nullptr);
    }
    state.encode(state.video, state.videoStream, nullptr);
    state.check(av_write_trailer(state.container), "Abschluss schreiben");
    avio_flush(state.io);
    state.check(state.io->error, "Schreiben");
    if (state.output.error != 0)
        throw FileCreateError(state.fileName, state.output.error, FileCreateError::Step::Write);
    state.finished = true;
}

} // namespace oszibel

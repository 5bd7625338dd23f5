#include "batch/BatchRender.h"

#include "audio/AudioGeneration.h"
#include "audio/WaveSizeError.h"
#include "audio/WaveStream.h"
#include "batch/RenderProgress.h"
#include "batch/RenderRequest.h"
#include "computation/PictureComputation.h"
#include "curve/CurveKind.h"
#include "curve/Errors.h"
#include "files/AtomicFile.h"
#include "files/FileIdentity.h"
#include "files/InOutError.h"
#include "files/InterruptCleanup.h"
#include "files/OutputFile.h"
#include "film/BuildUpFilm.h"
#include "film/FilmEncoder.h"
#include "film/FilmFormat.h"
#include "film/FilmLimits.h"
#include "film/ScopeFilm.h"
#include "picture/Canvas.h"
#include "picturefiles/PictureFile.h"
#include "picturefiles/VectorPicture.h"
#include "scope/ScopeFrames.h"
#include "scope/ScopeWave.h"
#include "values/ValueFile.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace oszibel {

namespace {

constexpr const char *Usage
    = "Aufruf: oszibel [Qt-Optionen] [WERTE.osz]\n"
      "       oszibel render WERTE.osz [--picture BILD] [--wave KLANG] [--points PUNKTE]\n"
      "                      [--size BREITExHÖHE] [--scope KLANG [--rate RATE] [--seconds S]]\n"
      "                      [--video FILM [--fps N] [--style buildup|scope] [--afterglow MS]\n"
      "                                    [--beam PX]]\n"
      "                      [--quiet]\n"
      "       oszibel --help | --version\n";

constexpr const char *Help
    = "Ohne Befehl startet Oszibel mit seinen Fenstern. Eine Wertedatei als Argument wird\n"
      "dort gleich geladen, wie mit \"Werte laden\". Qt-Optionen wie -style fusion oder\n"
      "-platform offscreen gelten für die Fenster.\n"
      "\n"
      "render rechnet den Parametersatz einer Wertedatei (.osz) ohne Fenster:\n"
      "  --picture BILD    das Bild des Bildfensters; Format nach der Endung (.png,\n"
      "                    .jpg/.jpeg, .ico höchstens 256 Pixel groß, sonst BMP; .emf\n"
      "                    und .wmf nicht); .svg und .pdf geben ein Vektorbild aus\n"
      "                    Linien und Punkten\n"
      "  --wave KLANG      die WAVE-Datei von \"Audio speichern\" (Name wie angegeben)\n"
      "  --points PUNKTE   die Punktdatei des Bildfensters (x- und y-Zeilen)\n"
      "  --size BREITExHÖHE\n"
      "                    Bildgröße in Pixeln, Vorgabe 1009x753; je Seite 1 bis\n"
      "                    20000 für Bilder jedes Formats und GIF-Filme, für MP4\n"
      "                    und WebM siehe Filmgrößen\n"
      "  --scope KLANG     die Punkte des Bildes als Klang für ein Oszilloskop im\n"
      "                    X-Y-Betrieb: WAVE, Stereo, 16 Bit, ein Frame je Punkt, links x,\n"
      "                    rechts -y, der größte Ausschlag bei 90 % des Vollausschlags\n"
      "  --rate RATE       Abtastrate von --scope, 8000 bis 192000, Vorgabe 48000\n"
      "  --seconds S       Dauer von --scope: die Punkte wiederholt, bis S Sekunden\n"
      "                    voll sind (die letzte Runde bricht mittendrin ab);\n"
      "                    ohne die Angabe einmal alle Punkte\n"
      "  --video FILM      ein Film von --seconds Sekunden (bis 3600, Vorgabe 10),\n"
      "                    Format nach der Endung: .gif (genaue Farben), .mp4 (H.264;\n"
      "                    eine ungerade Breite oder Höhe bekommt rechts bzw. unten\n"
      "                    eine weiße Pixelreihe dazu, beim Oszilloskop eine schwarze)\n"
      "                    oder .webm (VP9)\n"
      "  --style buildup   (Vorgabe) das Bild von --picture entsteht Punkt für Punkt in\n"
      "                    der Reihenfolge der Rechnung, gleichmäßig über den Film\n"
      "                    verteilt; das letzte Filmbild ist das fertige Bild\n"
      "  --style scope     was ein Oszilloskop im X-Y-Betrieb zeigt, während der Klang\n"
      "                    von --scope mit derselben --rate und --seconds spielt: der\n"
      "                    Strahl auf dem Leuchtschirm in der Stiftfarbe (schwarzer\n"
      "                    oder grauer Stift: grün), langsame Stellen hell, Sprünge\n"
      "                    blass, mit dem Klang als Tonspur (MP4 AAC, WebM Opus; GIF\n"
      "                    ohne Ton)\n"
      "  --fps N           Bilder je Sekunde, 1 bis 120 (GIF bis 100), Vorgabe 30\n"
      "  --afterglow MS    Nachleuchten der Oszilloskopspur: in MS Millisekunden\n"
      "                    verblasst sie auf 37 %, 0 bis 10000, Vorgabe 50\n"
      "  --beam PX         Breite des Strahls in Pixeln (wo er halb so hell ist wie\n"
      "                    in der Mitte), 0,5 bis 20, Vorgabe 1,5\n"
      "  --quiet, -q       keine Fortschrittszeile\n"
      "Mindestens eine Ausgabe ist nötig. Alle Ausgaben in Dateien werden erst unter\n"
      "ihrem Namen sichtbar, wenn alles gerechnet ist; bei einem Fehler oder Abbruch\n"
      "entsteht keine Datei, und die Meldung nennt die Datei, um die es geht. Zwei\n"
      "Ausgaben in dieselbe Datei oder in die Wertedatei werden abgelehnt, wie auch immer\n"
      "sie geschrieben sind; nur /dev/null nimmt beliebig viele.\n"
      "\n"
      "Eine Ausgabe - ist die Standardausgabe. Sie, Geräte wie /dev/null oder ein\n"
      "Terminal, Pipes und FIFOs, /dev/stdout, /dev/stderr, /dev/fd/N und\n"
      "/proc/self/fd/N werden der Reihe nach direkt beschrieben, während gerechnet wird;\n"
      "was dort steht, kann bei einem späteren Fehler nicht zurückgenommen werden.\n"
      "\n"
      "Filmgrößen: MP4 (H.264) höchstens 16384 Pixel je Seite und 139.264 Makroblöcke\n"
      "zu 16x16 Pixeln je Bild (etwa 8192x4352), WebM (VP9) höchstens 16384 Pixel je\n"
      "Seite und 35.651.584 Pixel je Bild, GIF wie jedes Bild höchstens 20000 Pixel je\n"
      "Seite (das Format selbst fasst 65535). Ein Film braucht höchstens\n"
      "2 GiB Speicher: der Encoder nimmt dafür bei großen Bildern weniger Threads, und\n"
      "eine Größe, die selbst dann mehr bräuchte, wird abgelehnt (WebM ab etwa\n"
      "25 Millionen Pixeln je Bild, GIF ab etwa 120 bis 160 Millionen, je nach Stil).\n"
      "\n"
      "Ist die Fehlerausgabe ein Terminal und dauert die Arbeit länger als eine\n"
      "Sekunde, zeigt eine Zeile dort, wie viele Punkte oder Filmbilder von allen fertig\n"
      "sind, die vergangene und die geschätzte restliche Zeit; am Ende verschwindet sie.\n"
      "\n"
      "Rückgabewert: 0 fertig, 1 Fehler (Meldung auf der Fehlerausgabe), 2 falscher Aufruf.\n";

constexpr const char *Version = "Oszibel " OSZIBEL_VERSION "\n";

// The parameter set as a value file leaves it when loaded right after start, with the running
// values at 0 as the "Bild" command sets them.
CurveParameters loadedParameters(const ValueFileContent &content)
{
    CurveParameters parameters;
    applyLoadedParameters(parameters, content.parameters);
    return parameters;
}

// One output of the render under the name the command line gave it: a file that takes its
// name once every output is complete, or a stream written as it goes (OutputFile). Whatever
// fails in writing it is this output's failure, also where the writing happens deep inside the
// computation of the points.
class Output
{
public:
    explicit Output(const std::string &name)
        : m_name(name)
    {
        workOnFile(name, [&] {
            m_file = name == StandardOutputName ? std::make_unique<OutputFile>(name, STDOUT_FILENO)
                                                : std::make_unique<OutputFile>(name);
        });
    }

    const std::string &name() const { return m_name; }
    OutputFile &file() { return *m_file; }
    void write(std::string_view bytes)
    {
        workOnFile(m_name, [&] { m_file->write(bytes); });
    }
    void writeAt(std::uint64_t offset, std::string_view bytes)
    {
        workOnFile(m_name, [&] { m_file->writeAt(offset, bytes); });
    }
    void reserve(std::uint64_t bytes)
    {
        workOnFile(m_name, [&] { m_file->reserve(bytes); });
    }

private:
    std::string m_name;
    std::unique_ptr<OutputFile> m_file;
};

// Every output of a render, opened in the order of the options before the first point is
// computed: a missing folder, a name that is a folder or a protected file is found at once,
// not after minutes of work.
struct Outputs
{
    explicit Outputs(const RenderRequest &request)
    {
        const auto open
            = [](std::unique_ptr<Output> &output, const std::optional<std::string> &name) {
                  if (name)
                      output = std::make_unique<Output>(*name);
              };
        open(picture, request.picture);
        open(wave, request.wave);
        open(points, request.points);
        open(scope, request.scope);
        open(video, request.video);
    }

    std::vector<OutputFile *> all()
    {
        std::vector<OutputFile *> files;
        for (const std::unique_ptr<Output> *output : {&picture, &wave, &points, &scope, &video}) {
            if (*output)
                files.push_back(&(*output)->file());
        }
        return files;
    }

    std::unique_ptr<Output> picture;
    std::unique_ptr<Output> wave;
    std::unique_ptr<Output> points;
    std::unique_ptr<Output> scope;
    std::unique_ptr<Output> video;
};

// What a render has learnt before it computes anything.
struct Plan
{
    CurveKind kind = CurveKind::None;
    ValueFileContent content;
    std::int64_t pointCount = 0; // the picture's points
    std::uint64_t scopeFrames = 0; // of --scope
    std::uint64_t scopeFileSize = 0;
};

// The least a point takes in the point file: a digit and a line end for each of its numbers.
constexpr std::uint64_t LeastPointFileBytes = 2 * 3;

// Room on the disk before the work, so that a full one is refused at once rather than after it.
// Known are the scope sound's size and the least the point file takes; of the other outputs only
// that there is any room at all: their sizes follow from the work (a compressed picture, a
// film), and the sound fails at its first piece anyway, as it is written while it is made.
void reserveRoom(const Plan &plan, Outputs &outputs)
{
    const auto reserve = [](const std::unique_ptr<Output> &output, std::uint64_t bytes) {
        if (output)
            output->reserve(bytes);
    };
    reserve(outputs.picture, 0);
    reserve(outputs.wave, 0);
    reserve(outputs.points, LeastPointFileBytes * static_cast<std::uint64_t>(plan.pointCount));
    reserve(outputs.scope, plan.scopeFileSize);
    reserve(outputs.video, 0);
}

// The picture's points, computed again: the picture computation gives the same points every
// time.
void computePoints(const Plan &plan, const RenderRequest &request, const ComputeSharing &sharing,
                   const std::function<void(const ScopePoint &)> &see)
{
    workOnFile(request.valueFile, [&] {
        computeScopePoints(plan.kind, loadedParameters(plan.content), sharing, see);
    });
}

// The points again, in order, as the scope sound asks for them.
ScopeWave::PointSource scopePoints(const Plan &plan, const RenderRequest &request,
                                   const ComputeSharing &sharing)
{
    return [&plan, &request, &sharing](const std::function<void(const ScopePoint &)> &each) {
        computePoints(plan, request, sharing, each);
    };
}

// Ends a sound that is no longer needed, because another output failed.
struct SoundNotNeeded
{ };

// The failure of an output made on a thread of its own. All outputs are one: the others stop at
// their next point or frame and end the run with it, rather than finish work that would be
// thrown away.
class FirstFailure
{
public:
    void set(std::exception_ptr failure)
    {
        const std::lock_guard lock(m_mutex);
        if (m_failure)
            return;
        m_failure = std::move(failure);
        m_set.store(true, std::memory_order_release);
    }
    // Throws the failure on the calling thread, if there is one.
    void throwIfSet() const
    {
        if (m_set.load(std::memory_order_acquire))
            std::rethrow_exception(m_failure);
    }

private:
    std::mutex m_mutex;
    std::exception_ptr m_failure; // set once, before m_set
    std::atomic<bool> m_set {false};
};

// The sound's own limit is its output's: "the sound would be larger than a WAVE file holds"
// concerns the file of --wave, not the value file whose numbers make it so long.
void checkWaveSize(const std::string &wave, const std::function<void()> &work)
{
    try {
        work();
    } catch (const WaveSizeError &error) {
        throw FileFailure(wave, error.what());
    }
}

// The sound of "Audio speichern", made on a core of its own while the picture's points share
// the others, and written into its output as it is made. Into a file it goes with a header
// whose sizes are put right at the end; a stream cannot be gone back in, so there the points are
// counted in a first pass (the generation gives the same points every time) and the header goes
// out first with its true sizes.
class SoundJob
{
public:
    SoundJob(const Plan &plan, const RenderRequest &request, Output &output,
             RenderProgress &progress, FirstFailure &firstFailure)
    {
        const CurveParameters parameters = loadedParameters(plan.content);
        const bool stream = output.file().isStream();
        RenderProgress::Count *count
            = progress.count("Klangpunkte", estimatedAudioPoints(parameters) * (stream ? 2 : 1));
        m_thread = std::thread([this, &plan, &request, &output, parameters, stream, count,
                                &firstFailure] {
            try {
                const std::function<void()> onPoint = [this, count] {
                    if (m_stop.load(std::memory_order_relaxed))
                        throw SoundNotNeeded {};
                    if (count)
                        count->add();
                };
                workOnFile(request.valueFile, [&] {
                    checkWaveSize(output.name(), [&] {
                        CurveParameters generated = parameters;
                        std::optional<std::uint64_t> points;
                        if (stream)
                            points = countAudioPoints(plan.kind, parameters, onPoint);
                        WaveStream wave(
                            plan.kind, [&output](std::string_view bytes) { output.write(bytes); },
                            points);
                        generateAudio(plan.kind, generated, wave, onPoint);
                        if (!points) {
                            const auto header = wave.header();
                            output.writeAt(
                                0, {reinterpret_cast<const char *>(header.data()), header.size()});
                        }
                    });
                });
            } catch (...) {
                // A sound stopped because another output failed has nothing to report.
                if (!m_stop) {
                    m_failure = std::current_exception();
                    firstFailure.set(m_failure);
                }
            }
        });
    }
    ~SoundJob()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    SoundJob(const SoundJob &) = delete;
    SoundJob &operator=(const SoundJob &) = delete;

    // Waits for the sound; its failure is thrown here.
    void finish()
    {
        m_thread.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    std::atomic<bool> m_stop {false};
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// The picture window's picture, its point file and the oscilloscope sound. One pass over the
// picture's points draws them as they are computed, rather than reading them back from a point
// file, and writes the point file (only for --points) and a vector picture as it goes. A vector
// picture needs no bitmap. The oscilloscope sound takes the largest |x| or |y| from that pass
// and computes the points again for its frames, so that no output holds the points.
void renderPicture(const Plan &plan, const RenderRequest &request, const ComputeSharing &sharing,
                   Outputs &outputs, RenderProgress &progress, const FirstFailure &others)
{
    std::optional<int> pointFile;
    if (outputs.points)
        pointFile = outputs.points->file().descriptor();
    const PictureFormat format = request.picture
        ? pictureFormatFor(QString::fromStdString(*request.picture))
        : PictureFormat::Bmp;
    std::optional<VectorPicture> drawing;
    std::optional<Canvas> canvas;
    if (outputs.picture && isVectorFormat(format)) {
        Output &file = *outputs.picture;
        drawing.emplace(request.width, request.height, vectorFormatOf(format),
                        [&file](std::string_view bytes) { file.write(bytes); });
    } else if (outputs.picture) {
        canvas.emplace(request.width, request.height);
        // Cleared like the window clears its image, but over the whole picture, whatever its
        // size.
        canvas->setPenColor(ColorWhite);
        canvas->setPenWidth(0);
        canvas->setBrushColor(ColorWhite);
        canvas->rectangle(0, 0, request.width, request.height);
    }
    RenderProgress::Count *count
        = progress.count("Punkte", static_cast<std::uint64_t>(plan.pointCount));
    std::uint64_t scopeLargest = 0;
    workOnFile(request.valueFile, [&] {
        CurveParameters parameters = loadedParameters(plan.content);
        PictureTargets targets;
        targets.canvas = canvas ? &*canvas : nullptr;
        targets.drawing = drawing ? &*drawing : nullptr;
        // Only what is asked for sees the points: every call costs a little of each point. The
        // sound, made beside the picture, may fail meanwhile.
        if (request.scope || count || outputs.wave) {
            const bool scope = request.scope.has_value();
            targets.point = [&scopeLargest, scope, count, &others](std::int64_t x, std::int64_t y) {
                others.throwIfSet();
                if (scope)
                    scopeLargest = std::max(scopeLargest, ScopeScale::magnitude(ScopePoint {x, y}));
                if (count)
                    count->add();
            };
        }
        try {
            computePictureDirectly(plan.kind, parameters, pointFile, targets, sharing);
        } catch (const InOutError &error) {
            // The point file's own failures are its file's, said in the words every other
            // output uses for the same cause; a point too large for it to hold comes from the
            // values.
            if (outputs.points && error.code() != InOutError::InvalidNumericInput) {
                const std::string &name = outputs.points->name();
                throw FileFailure(
                    name,
                    error.errnoValue() == 0
                        ? std::string(error.what())
                        : FileCreateError(name, error.errnoValue(), FileCreateError::Step::Write)
                              .what());
            }
            throw;
        }
    });
    if (drawing) {
        workOnFile(*request.picture, [&] { drawing->finish(); });
    } else if (canvas) {
        QByteArray bytes;
        workOnFile(*request.picture, [&] { bytes = encodePicture(canvas->image(), format); });
        outputs.picture->write({bytes.constData(), static_cast<std::size_t>(bytes.size())});
    }
    if (outputs.scope) {
        Output &output = *outputs.scope;
        RenderProgress::Count *frames = progress.count("Oszilloskop-Frames", plan.scopeFrames);
        workOnFile(output.name(), [&] {
            const ScopeWave wave(static_cast<std::uint64_t>(plan.pointCount), request.scopeRate,
                                 plan.scopeFrames, scopeLargest);
            bool header = true;
            wave.writeTo(
                [&](std::string_view bytes) {
                    others.throwIfSet();
                    output.write(bytes);
                    if (frames && !std::exchange(header, false))
                        frames->add(bytes.size() / ScopeWave::BytesPerFrame);
                },
                scopePoints(plan, request, sharing));
        });
    }
}

// Whatever the film's encoder fails at is the film file's failure, also while the points that
// make its frames are computed, whose own failures are the value file's.
class FilmFileSink : public FilmSink
{
public:
    FilmFileSink(FilmEncoder &encoder, std::string path, RenderProgress::Count *frames,
                 const FirstFailure &others)
        : m_encoder(encoder)
        , m_path(std::move(path))
        , m_frames(frames)
        , m_others(others)
    { }

    void addFrame(const QImage &frame) override
    {
        m_others.throwIfSet();
        workOnFile(m_path, [&] { m_encoder.addFrame(frame); });
        if (m_frames)
            m_frames->add();
    }
    void addSound(std::span<const std::int16_t> leftRight) override
    {
        workOnFile(m_path, [&] { m_encoder.addSound(leftRight); });
    }

private:
    FilmEncoder &m_encoder;
    std::string m_path;
    RenderProgress::Count *m_frames;
    const FirstFailure &m_others;
};

// Hands the samples of the scope sound to the film, frame by frame, exactly as the --scope file
// of the same rate and length holds them: the wave's own frames after its header.
void playScopeSound(const ScopeWave &wave, const ScopeWave::PointSource &points, ScopeFilm &film)
{
    bool header = true;
    wave.writeTo(
        [&](std::string_view bytes) {
            if (std::exchange(header, false))
                return;
            const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
            const auto sample = [](const std::uint8_t *at) {
                return static_cast<std::int16_t>(at[0] | (at[1] << 8));
            };
            for (std::size_t at = 0; at + ScopeWave::BytesPerFrame <= bytes.size();
                 at += ScopeWave::BytesPerFrame)
                film.addSample(sample(data + at), sample(data + at + 2));
        },
        points);
}

// The encoder of --video, started with the other outputs so that an encoder that is missing
// or refuses the size is found before the first point. It writes the film into its output as
// the film is made.
std::unique_ptr<FilmEncoder> startFilm(const Plan &plan, const RenderRequest &request,
                                       Output &output)
{
    const bool scope = request.videoStyle == FilmStyle::Scope;
    FilmSettings settings;
    settings.format = filmFormatFor(output.name()).value_or(FilmFormat::Mp4);
    settings.width = request.width;
    settings.height = request.height;
    settings.fps = request.videoFps;
    const Color pen = plan.content.parameters.PenColor;
    settings.palette = scope ? ScopeFilm::palette(pen) : buildUpPalette(pen);
    if (scope) {
        settings.soundRate = request.scopeRate;
        settings.padding = settings.palette.colors().front(); // its black
        settings.makerBytesPerPixel = FilmLimits::ScopeBytesPerPixel;
    }
    settings.seekable = !output.file().isStream();
    std::unique_ptr<FilmEncoder> encoder;
    workOnFile(output.name(), [&] {
        encoder
            = std::make_unique<FilmEncoder>(output.file().descriptor(), output.name(), settings);
    });
    return encoder;
}

// The film of --video: the picture's build-up drawn from the points as they are computed, or
// the oscilloscope's view of the scope sound, whose scale takes a first pass over the points
// before the second plays them.
void renderFilm(const Plan &plan, const RenderRequest &request, const ComputeSharing &sharing,
                Output &output, FilmEncoder &encoder, RenderProgress &progress,
                const FirstFailure &others)
{
    const std::string &path = output.name();
    const double seconds = request.scopeSeconds.value_or(FilmTiming::DefaultSeconds);
    // The request was checked: a film name and a frame count within the bound.
    const std::int64_t frames = FilmTiming::frameCount(request.videoFps, seconds).value_or(1);
    const bool scope = request.videoStyle == FilmStyle::Scope;
    std::uint64_t pointCount = 0;
    std::uint64_t largest = 0;
    if (scope) {
        RenderProgress::Count *count
            = progress.count("Punkte", static_cast<std::uint64_t>(plan.pointCount));
        computePoints(plan, request, sharing, [&](const ScopePoint &point) {
            others.throwIfSet();
            ++pointCount;
            largest = std::max(largest, ScopeScale::magnitude(point));
            if (count)
                count->add();
        });
    }
    RenderProgress::Count *frameCount
        = progress.count("Filmbilder", static_cast<std::uint64_t>(frames));
    FilmFileSink sink(encoder, path, frameCount, others);
    if (scope) {
        ScopeFilmSettings look;
        look.fps = request.videoFps;
        look.rate = request.scopeRate;
        look.afterglowMilliseconds = request.afterglowMilliseconds;
        look.beamWidth = request.beamWidth;
        look.penColor = plan.content.parameters.PenColor;
        look.frames = frames;
        std::optional<ScopeFilm> film;
        workOnFile(path, [&] { film.emplace(sink, request.width, request.height, look); });
        // No points, no sound: the film stays dark.
        if (pointCount > 0) {
            const std::uint64_t sound = FilmTiming::soundFrames(request.scopeRate, seconds);
            const ScopeWave wave(pointCount, request.scopeRate, sound, largest);
            playScopeSound(wave, scopePoints(plan, request, sharing), *film);
        }
        workOnFile(path, [&] { film->finish(); });
    } else {
        workOnFile(request.valueFile, [&] {
            writeBuildUpFilm(plan.kind, loadedParameters(plan.content), sink, request.width,
                             request.height, frames, {}, sharing);
        });
    }
    workOnFile(path, [&] { encoder.finish(); });
}

// Reads the value file and refuses, before any output is touched, what needs no computing to
// be refused.
Plan planRender(const RenderRequest &request)
{
    Plan plan;
    workOnFile(request.valueFile, [&] {
        plan.content = ReadValueFile(request.valueFile);
        plan.kind = curveKindOf(plan.content.kindText);
        if (plan.kind == CurveKind::None)
            throw ProgramError(std::string(NoKindMessage));
    });
    if (request.picture || request.points || request.scope || request.video) {
        workOnFile(request.valueFile, [&] {
            plan.pointCount = picturePointCount(plan.kind, loadedParameters(plan.content));
        });
    }
    if (request.scope) {
        // A file that could not hold the sound.
        workOnFile(*request.scope, [&] {
            plan.scopeFrames = ScopeWave::frameCount(static_cast<std::uint64_t>(plan.pointCount),
                                                     request.scopeRate, request.scopeSeconds);
            plan.scopeFileSize = ScopeWave::fileSizeFor(plan.scopeFrames);
        });
    }
    if (request.wave) {
        workOnFile(request.valueFile, [&] {
            checkWaveSize(*request.wave,
                          [&] { checkAudioGeneration(plan.kind, loadedParameters(plan.content)); });
        });
    }
    return plan;
}

// What standard error shows when an interrupt comes after the outputs are in place.
constexpr const char *WrittenNote
    = "oszibel: Unterbrochen, nachdem alle Ausgaben geschrieben waren.\n";

// Whether the line of progress can be shown: standard error is a terminal that no output
// writes to (standard output on the same terminal is the same device), so that it never mixes
// into an output.
bool progressCanShow(const RenderRequest &request)
{
    if (!request.showProgress || ::isatty(STDERR_FILENO) != 1)
        return false;
    const FileIdentity terminal = FileIdentity::ofDescriptor(STDERR_FILENO);
    for (const auto *output :
         {&request.picture, &request.wave, &request.points, &request.scope, &request.video}) {
        if (*output && outputIdentity(**output) == terminal)
            return false;
    }
    return true;
}

void render(const RenderRequest &request)
{
    RenderProgress progress(progressCanShow(request), STDERR_FILENO);
    // An interrupt leaves no half-drawn line of progress behind the shell's prompt.
    if (progress.shown())
        InterruptCleanup::noteBeforeDying("\r\033[K");
    const Plan plan = planRender(request);
    Outputs outputs(request);
    reserveRoom(plan, outputs);
    std::unique_ptr<FilmEncoder> film;
    if (outputs.video)
        film = startFilm(plan, request, *outputs.video);

    // The sound does not depend on the picture: it is computed on a core of its own meanwhile,
    // and the picture's points share the remaining ones.
    ComputeSharing pictureSharing;
    FirstFailure soundFailure;
    std::optional<SoundJob> sound;
    if (outputs.wave) {
        pictureSharing.workers = std::max(1u, pictureSharing.workers - 1);
        sound.emplace(plan, request, *outputs.wave, progress, soundFailure);
    }
    if (request.picture || request.points || request.scope)
        renderPicture(plan, request, pictureSharing, outputs, progress, soundFailure);
    if (film)
        renderFilm(plan, request, pictureSharing, *outputs.video, *film, progress, soundFailure);
    if (sound)
        sound->finish();
    progress.finish();
    // Every output complete: the files take their names together, or none does.
    const std::vector<OutputFile *> files = outputs.all();
    try {
        OutputFile::commitTogether(files, WrittenNote);
    } catch (const FileCreateError &error) {
        std::vector<FileNote> notes;
        for (const LeftChanged &left : error.leftChanged())
            notes.push_back({left.path, left.message()});
        throw FileFailure(error.path(), error.what(), std::move(notes));
    }
}

} // namespace

FileFailure::FileFailure(std::string file, const std::string &message, std::vector<FileNote> notes)
    : std::runtime_error(message)
    , m_file(std::move(file))
    , m_notes(std::move(notes))
{ }

void workOnFile(const std::string &file, const std::function<void()> &work)
{
    try {
        work();
    } catch (const FileFailure &) {
        throw;
    } catch (...) {
        throw FileFailure(file, messageOfCurrentException());
    }
}

std::optional<std::string> failureOf(const std::function<void()> &work)
{
    try {
        work();
        return std::nullopt;
    } catch (const FileFailure &failure) {
        // The error box's text, the message with a full stop, after the file's name. Control
        // characters of a name are shown, not sent to the terminal, which they could clear or
        // retitle.
        std::string lines = "oszibel: " + visibleText(failure.file()) + ": "
            + visibleText(failure.what()) + ".\n";
        for (const FileNote &note : failure.notes())
            lines
                += "oszibel: " + visibleText(note.file) + ": " + visibleText(note.message) + ".\n";
        return lines;
    } catch (...) {
        // Not the program's own failure of a file: a thread that could not start, a missing
        // character-set converter and the like still end the command with a message.
        return "oszibel: " + visibleText(messageOfCurrentException()) + ".\n";
    }
}

int reportUsageError(const std::string &message)
{
    // A value from the command line may hold control characters, which are shown instead.
    std::fprintf(stderr, "oszibel: %s\n%s", visibleText(message).c_str(), Usage);
    return 2;
}

int runCommandLine(int argc, char *argv[])
{
    const CommandLineRequest request = parseCommandLine(argc, argv);
    if (const auto *usage = std::get_if<UsageError>(&request))
        return reportUsageError(usage->message);
    if (std::holds_alternative<HelpRequest>(request)) {
        std::fputs(Usage, stdout);
        std::fputs("\n", stdout);
        std::fputs(Help, stdout);
        return 0;
    }
    if (std::holds_alternative<VersionRequest>(request)) {
        std::fputs(Version, stdout);
        return 0;
    }
    // No display is needed: a core application only lets Qt find its image plugins (JPEG).
    QCoreApplication application(argc, argv);
    const std::optional<std::string> failure
        = failureOf([&] { render(std::get<RenderRequest>(request)); });
    if (failure) {
        std::fputs(failure->c_str(), stderr);
        return 1;
    }
    return 0;
}

} // namespace oszibel

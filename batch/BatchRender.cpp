#include "batch/BatchRender.h"

#include "audio/AudioGeneration.h"
#include "batch/RenderRequest.h"
#include "computation/PictureComputation.h"
#include "curve/CurveKind.h"
#include "curve/Errors.h"
#include "files/AtomicFile.h"
#include "files/InOutError.h"
#include "film/BuildUpFilm.h"
#include "film/FilmEncoder.h"
#include "film/FilmFormat.h"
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
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
      "                    Bildgröße in Pixeln, Vorgabe 1009x753\n"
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
      "Mindestens eine Ausgabe ist nötig. Alle Ausgaben werden erst geschrieben, wenn\n"
      "alles gerechnet ist; bei einem Fehler oder Abbruch entsteht keine Datei, und die\n"
      "Meldung nennt die Datei, um die es geht. Zwei Ausgaben in dieselbe Datei oder in\n"
      "die Wertedatei werden abgelehnt, wie auch immer sie geschrieben sind.\n"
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

// A finished output, which takes its target's name only once every output is complete.
struct Output
{
    std::string path;
    std::unique_ptr<PendingFile> file;
};

Output prepareOutput(const std::string &path)
{
    Output output {path, nullptr};
    workOnFile(path, [&] { output.file = std::make_unique<PendingFile>(path); });
    return output;
}

void writeOutput(const std::string &path, std::string_view bytes, std::vector<Output> &outputs)
{
    Output output = prepareOutput(path);
    workOnFile(path, [&] { output.file->write(bytes); });
    outputs.push_back(std::move(output));
}

// The points again, in order, as the scope sound asks for them; their failures are the value
// file's.
ScopeWave::PointSource scopePoints(CurveKind kind, const ValueFileContent &content,
                                   const RenderRequest &request, const ComputeSharing &sharing)
{
    return
        [kind, &content, &request, &sharing](const std::function<void(const ScopePoint &)> &each) {
            workOnFile(request.valueFile,
                       [&] { computeScopePoints(kind, loadedParameters(content), sharing, each); });
        };
}

// The picture window's picture, its point file and the oscilloscope sound. One pass over the
// picture's points draws them as they are computed, rather than reading them back from a point
// file, and writes the point file (only for --points) and a vector picture as it goes, each
// into a file that only appears when everything succeeded. A vector picture needs no bitmap.
// The oscilloscope sound takes the largest |x| or |y| from that pass and computes the points
// again for its frames, so that no output holds the points.
void renderPicture(CurveKind kind, const ValueFileContent &content, const RenderRequest &request,
                   const ComputeSharing &sharing, std::vector<Output> &outputs)
{
    std::optional<Output> points;
    std::optional<int> pointFile;
    if (request.points) {
        points = prepareOutput(*request.points);
        pointFile = points->file->descriptor();
    }
    const PictureFormat format = request.picture
        ? pictureFormatFor(QString::fromStdString(*request.picture))
        : PictureFormat::Bmp;
    std::int64_t pointCount = 0;
    std::uint64_t scopeFrames = 0;
    if (request.scope) {
        // Refused before anything is computed when the file could not hold it.
        workOnFile(request.valueFile,
                   [&] { pointCount = picturePointCount(kind, loadedParameters(content)); });
        workOnFile(*request.scope, [&] {
            scopeFrames = ScopeWave::frameCount(static_cast<std::uint64_t>(pointCount),
                                                request.scopeRate, request.scopeSeconds);
            ScopeWave::fileSizeFor(scopeFrames);
        });
    }
    std::optional<Output> vectorPicture;
    std::optional<VectorPicture> drawing;
    std::optional<Canvas> canvas;
    if (request.picture && isVectorFormat(format)) {
        vectorPicture = prepareOutput(*request.picture);
        PendingFile &file = *vectorPicture->file;
        drawing.emplace(request.width, request.height, vectorFormatOf(format),
                        [&file, &request](std::string_view bytes) {
                            workOnFile(*request.picture, [&] { file.write(bytes); });
                        });
    } else if (request.picture) {
        canvas.emplace(request.width, request.height);
        // Cleared like the window clears its image, but over the whole picture, whatever its
        // size.
        canvas->setPenColor(ColorWhite);
        canvas->setPenWidth(0);
        canvas->setBrushColor(ColorWhite);
        canvas->rectangle(0, 0, request.width, request.height);
    }
    std::uint64_t scopeLargest = 0;
    workOnFile(request.valueFile, [&] {
        CurveParameters parameters = loadedParameters(content);
        PictureTargets targets;
        targets.canvas = canvas ? &*canvas : nullptr;
        targets.drawing = drawing ? &*drawing : nullptr;
        if (request.scope) {
            targets.point = [&scopeLargest](std::int64_t x, std::int64_t y) {
                scopeLargest = std::max(scopeLargest, ScopeScale::magnitude(ScopePoint {x, y}));
            };
        }
        try {
            computePictureDirectly(kind, parameters, pointFile, targets, sharing);
        } catch (const InOutError &error) {
            // The point file's own failures are its file's; a point too large for it to hold
            // comes from the values.
            if (points && error.code() != InOutError::InvalidNumericInput)
                throw FileFailure(points->path, error.what());
            throw;
        }
    });
    if (points)
        outputs.push_back(std::move(*points));
    if (drawing) {
        workOnFile(*request.picture, [&] { drawing->finish(); });
        outputs.push_back(std::move(*vectorPicture));
    } else if (canvas) {
        QByteArray bytes;
        workOnFile(*request.picture, [&] { bytes = encodePicture(canvas->image(), format); });
        writeOutput(*request.picture, {bytes.constData(), static_cast<std::size_t>(bytes.size())},
                    outputs);
    }
    if (request.scope) {
        Output output = prepareOutput(*request.scope);
        workOnFile(*request.scope, [&] {
            const ScopeWave wave(static_cast<std::uint64_t>(pointCount), request.scopeRate,
                                 scopeFrames, scopeLargest);
            wave.writeTo([&output](std::string_view bytes) { output.file->write(bytes); },
                         scopePoints(kind, content, request, sharing));
        });
        outputs.push_back(std::move(output));
    }
}

// Whatever the film's encoder fails at is the film file's failure, also while the points that
// make its frames are computed, whose own failures are the value file's.
class FilmFileSink : public FilmSink
{
public:
    FilmFileSink(FilmEncoder &encoder, std::string path)
        : m_encoder(encoder)
        , m_path(std::move(path))
    { }

    void addFrame(const QImage &frame) override
    {
        workOnFile(m_path, [&] { m_encoder.addFrame(frame); });
    }
    void addSound(std::span<const std::int16_t> leftRight) override
    {
        workOnFile(m_path, [&] { m_encoder.addSound(leftRight); });
    }

private:
    FilmEncoder &m_encoder;
    std::string m_path;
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

// The film of --video, encoded and written into its pending file while it is made: the
// picture's build-up drawn from the points as they are computed, or the oscilloscope's view of
// the scope sound, whose scale takes a first pass over the points before the second plays them.
void renderFilm(CurveKind kind, const ValueFileContent &content, const RenderRequest &request,
                const ComputeSharing &sharing, std::vector<Output> &outputs)
{
    const std::string &path = *request.video;
    const double seconds = request.scopeSeconds.value_or(FilmTiming::DefaultSeconds);
    // The request was checked: a film name and a frame count within the bound.
    const std::int64_t frames = FilmTiming::frameCount(request.videoFps, seconds).value_or(1);
    const bool scope = request.videoStyle == FilmStyle::Scope;
    ScopeMeasure measure;
    if (scope) {
        workOnFile(request.valueFile,
                   [&] { measure = measureScopePoints(kind, loadedParameters(content), sharing); });
    }
    FilmSettings settings;
    settings.format = filmFormatFor(path).value_or(FilmFormat::Mp4);
    settings.width = request.width;
    settings.height = request.height;
    settings.fps = request.videoFps;
    const Color pen = content.parameters.PenColor;
    settings.palette = scope ? ScopeFilm::palette(pen) : buildUpPalette(pen);
    if (scope) {
        settings.soundRate = request.scopeRate;
        settings.padding = settings.palette.colors().front(); // its black
    }
    Output output = prepareOutput(path);
    std::optional<FilmEncoder> encoder;
    workOnFile(path, [&] { encoder.emplace(output.file->descriptor(), path, settings); });
    FilmFileSink sink(*encoder, path);
    if (scope) {
        ScopeFilmSettings look;
        look.fps = request.videoFps;
        look.rate = request.scopeRate;
        look.afterglowMilliseconds = request.afterglowMilliseconds;
        look.beamWidth = request.beamWidth;
        look.penColor = pen;
        look.frames = frames;
        std::optional<ScopeFilm> film;
        workOnFile(path, [&] { film.emplace(sink, request.width, request.height, look); });
        // No points, no sound: the film stays dark.
        if (measure.points > 0) {
            const std::uint64_t sound = FilmTiming::soundFrames(request.scopeRate, seconds);
            const ScopeWave wave(measure.points, request.scopeRate, sound, measure.largest);
            playScopeSound(wave, scopePoints(kind, content, request, sharing), *film);
        }
        workOnFile(path, [&] { film->finish(); });
    } else {
        workOnFile(request.valueFile, [&] {
            writeBuildUpFilm(kind, loadedParameters(content), sink, request.width, request.height,
                             frames, {}, sharing);
        });
    }
    workOnFile(path, [&] { encoder->finish(); });
    outputs.push_back(std::move(output));
}

void render(const RenderRequest &request)
{
    ValueFileContent content;
    CurveKind kind = CurveKind::None;
    workOnFile(request.valueFile, [&] {
        content = ReadValueFile(request.valueFile);
        kind = curveKindOf(content.kindText);
        if (kind == CurveKind::None)
            throw ProgramError(std::string(NoKindMessage));
    });

    // Every output is prepared in its target's folder first and takes the target's name only
    // once all of them are complete: a failure leaves no output behind.
    // The sound does not depend on the picture: it is computed on a core of its own meanwhile,
    // and the picture's points share the remaining ones.
    std::future<WaveImage> wave;
    ComputeSharing pictureSharing;
    if (request.wave) {
        pictureSharing.workers = std::max(1u, pictureSharing.workers - 1);
        wave = std::async(std::launch::async, [&content, &request, kind] {
            std::optional<WaveImage> image;
            workOnFile(request.valueFile, [&] {
                CurveParameters parameters = loadedParameters(content);
                image.emplace(generateAudio(kind, parameters));
            });
            return std::move(*image);
        });
    }
    std::vector<Output> outputs;
    if (request.picture || request.points || request.scope)
        renderPicture(kind, content, request, pictureSharing, outputs);
    if (request.video)
        renderFilm(kind, content, request, pictureSharing, outputs);
    if (request.wave) {
        const WaveImage image = wave.get();
        writeOutput(*request.wave, image.text(), outputs);
    }
    // All complete, all take their names, or none does.
    std::vector<PendingFile *> files;
    for (const Output &output : outputs)
        files.push_back(output.file.get());
    try {
        PendingFile::commitTogether(files);
    } catch (const FileCreateError &error) {
        throw FileFailure(error.path(), error.what());
    }
}

} // namespace

FileFailure::FileFailure(std::string file, const std::string &message)
    : std::runtime_error(message)
    , m_file(std::move(file))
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
        // The error box's text, the message with a full stop, after the file's name.
        return "oszibel: " + failure.file() + ": " + failure.what() + ".\n";
    } catch (...) {
        // Not the program's own failure of a file: a thread that could not start, a missing
        // character-set converter and the like still end the command with a message.
        return "oszibel: " + messageOfCurrentException() + ".\n";
    }
}

int reportUsageError(const std::string &message)
{
    std::fprintf(stderr, "oszibel: %s\n%s", message.c_str(), Usage);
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

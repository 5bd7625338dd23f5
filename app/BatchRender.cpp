#include "BatchRender.h"

#include "AtomicFile.h"
#include "AudioGeneration.h"
#include "Canvas.h"
#include "CurveKind.h"
#include "Errors.h"
#include "PictureComputation.h"
#include "PictureFile.h"
#include "RenderRequest.h"
#include "ValueFile.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace oszibel {

namespace {

constexpr const char *Usage
    = "Aufruf: oszibel render WERTE.osz [--picture BILD] [--wave KLANG] [--points PUNKTE]\n"
      "                      [--size BREITExHÖHE]\n"
      "       oszibel --help | --version\n";

constexpr const char *Help
    = "Ohne Argumente startet Oszibel mit seinen Fenstern.\n"
      "\n"
      "render rechnet den Parametersatz einer Wertedatei (.osz) ohne Fenster:\n"
      "  --picture BILD    das Bild des Bildfensters; Format nach der Endung\n"
      "                    (.png, .jpg/.jpeg, sonst BMP)\n"
      "  --wave KLANG      die WAVE-Datei von \"Audio speichern\" (Name wie angegeben)\n"
      "  --points PUNKTE   die Punktdatei des Bildfensters (x- und y-Zeilen)\n"
      "  --size BxH        Bildgröße in Pixeln, Vorgabe 1009x753\n"
      "Mindestens eine Ausgabe ist nötig. Alle Ausgaben werden erst geschrieben, wenn\n"
      "alles gerechnet ist; bei einem Fehler entsteht keine Datei.\n"
      "\n"
      "Rückgabewert: 0 fertig, 1 Fehler (Meldung auf der Fehlerausgabe), 2 falscher Aufruf.\n";

constexpr const char *Version = "Oszibel 3.7.0.0\n";

// The parameter set as a value file leaves it when loaded right after start, with the running
// values at 0 as the "Bild" command sets them.
CurveParameters loadedParameters(const ValueFileContent &content)
{
    CurveParameters parameters;
    applyLoadedParameters(parameters, content.parameters);
    return parameters;
}

// The picture window's picture, drawn as its points are computed rather than read back from
// a point file. The point file is only written for --points, as a file that only appears
// when everything succeeded.
void renderPicture(CurveKind kind, const ValueFileContent &content, const RenderRequest &request,
                   const ComputeSharing &sharing,
                   std::vector<std::unique_ptr<PendingFile>> &outputs)
{
    CurveParameters parameters = loadedParameters(content);
    Canvas canvas(request.width, request.height);
    // Cleared like the window clears its image, but over the whole picture, whatever its size.
    canvas.setPenColor(ColorWhite);
    canvas.setPenWidth(0);
    canvas.setBrushColor(ColorWhite);
    canvas.rectangle(0, 0, request.width, request.height);
    std::unique_ptr<PendingFile> points;
    std::optional<std::string> pointFilePath;
    if (request.points) {
        points = std::make_unique<PendingFile>(*request.points);
        pointFilePath = points->temporaryPath();
    }
    computePictureDirectly(kind, parameters, pointFilePath, canvas, sharing);
    if (points)
        outputs.push_back(std::move(points));
    if (request.picture) {
        const QString name = QString::fromStdString(*request.picture);
        const QByteArray bytes = encodePicture(canvas.image(), pictureFormatFor(name));
        auto output = std::make_unique<PendingFile>(*request.picture);
        output->write({bytes.constData(), static_cast<std::size_t>(bytes.size())});
        outputs.push_back(std::move(output));
    }
}

void render(const RenderRequest &request)
{
    const ValueFileContent content = ReadValueFile(request.valueFile);
    const CurveKind kind = curveKindOf(content.kindText);
    if (kind == CurveKind::None)
        throw ProgramError("Bitte erst eine Art auswählen");

    // Every output is prepared beside its target first and renamed over it only once all of
    // them are complete: a failure leaves no output behind.
    // The sound does not depend on the picture: it is computed on a core of its own meanwhile,
    // and the picture's points share the remaining ones.
    std::future<WaveImage> wave;
    ComputeSharing pictureSharing;
    if (request.wave) {
        pictureSharing.workers = std::max(1u, pictureSharing.workers - 1);
        wave = std::async(std::launch::async, [&content, kind] {
            CurveParameters parameters = loadedParameters(content);
            return generateAudio(kind, parameters);
        });
    }
    std::vector<std::unique_ptr<PendingFile>> outputs;
    if (request.picture || request.points)
        renderPicture(kind, content, request, pictureSharing, outputs);
    if (request.wave) {
        const WaveImage image = wave.get();
        auto output = std::make_unique<PendingFile>(*request.wave);
        output->write(image.text());
        outputs.push_back(std::move(output));
    }
    for (const auto &output : outputs)
        output->commit();
}

int fail(const std::string &message)
{
    // The error box's text: the message with a full stop.
    std::fprintf(stderr, "%s.\n", message.c_str());
    return 1;
}

} // namespace

int runCommandLine(int argc, char *argv[])
{
    const CommandLineRequest request = parseCommandLine(argc, argv);
    if (const auto *usage = std::get_if<UsageError>(&request)) {
        std::fprintf(stderr, "oszibel: %s\n%s", usage->message.c_str(), Usage);
        return 2;
    }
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
    try {
        render(std::get<RenderRequest>(request));
    } catch (const ProgramError &error) {
        return fail(error.what());
    } catch (const std::bad_alloc &) {
        return fail("Out of memory");
    }
    return 0;
}

} // namespace oszibel

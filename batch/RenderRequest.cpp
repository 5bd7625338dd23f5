#include "batch/RenderRequest.h"

#include "files/FileIdentity.h"
#include "film/FilmFormat.h"
#include "film/FilmLimits.h"
#include "scope/ScopeWave.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace oszibel {

namespace {

// Larger pictures would only fill the memory; QImage itself stops far beyond this. Films are
// held to the same, and to what their players open (FilmLimits).
constexpr int MaxPictureSide = 20000;

// What --size takes, per format, as the refusal of a size says it: any picture up to
// MaxPictureSide a side, a film also no more than its players open.
std::string sizeLimits()
{
    std::string text = "erwartet BREITExHÖHE wie 1009x753, je Seite 1 bis "
        + std::to_string(MaxPictureSide) + " Pixel; Filme höchstens";
    const struct
    {
        const char *name;
        FilmFormat format;
    } films[] = {{"MP4", FilmFormat::Mp4}, {"WebM", FilmFormat::WebM}, {"GIF", FilmFormat::Gif}};
    const char *separator = " ";
    for (const auto &film : films) {
        text += separator
            + std::to_string(std::min(MaxPictureSide, FilmLimits::longestSide(film.format)))
            + " als " + film.name;
        separator = ", ";
    }
    return text;
}

struct OutputOption
{
    std::string_view name;
    std::optional<std::string> RenderRequest::*target;
};

constexpr std::array OutputOptions = {
    OutputOption {"--picture", &RenderRequest::picture},
    OutputOption {"--wave", &RenderRequest::wave},
    OutputOption {"--points", &RenderRequest::points},
    OutputOption {"--scope", &RenderRequest::scope},
    OutputOption {"--video", &RenderRequest::video},
};

// The options that set a value rather than name an output.
constexpr std::array<std::string_view, 7> SettingOptions
    = {"--size", "--rate", "--seconds", "--fps", "--style", "--afterglow", "--beam"};

// An option is known before its value is taken: a mistyped one is reported as unknown, not as
// one that lacks a value or that took the next option for its value.
bool isKnownOption(std::string_view name)
{
    return std::ranges::find(SettingOptions, name) != SettingOptions.end()
        || std::ranges::find(OutputOptions, name, &OutputOption::name) != OutputOptions.end();
}

std::optional<int> parseSide(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1
        || value > MaxPictureSide)
        return std::nullopt;
    return value;
}

// "1009x753" (an upper-case X or the multiplication sign work too).
bool parseSize(std::string_view text, RenderRequest &request)
{
    for (std::string_view separator : {"x", "X", "×"}) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos)
            continue;
        const auto width = parseSide(text.substr(0, at));
        const auto height = parseSide(text.substr(at + separator.size()));
        if (!width || !height)
            return false;
        request.width = *width;
        request.height = *height;
        return true;
    }
    return false;
}

std::optional<std::uint32_t> parseRate(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < ScopeWave::MinimumRate
        || value > ScopeWave::MaximumRate)
        return std::nullopt;
    return value;
}

// A positive number of seconds, with a decimal point or, as Germans write it, a comma.
std::optional<double> parseSeconds(std::string_view text)
{
    std::string decimal(text);
    std::replace(decimal.begin(), decimal.end(), ',', '.');
    double value = 0.0;
    const auto [end, error]
        = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    if (error != std::errc() || end != decimal.data() + decimal.size() || !std::isfinite(value)
        || value <= 0.0)
        return std::nullopt;
    return value;
}

std::optional<int> parseFps(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < FilmTiming::MinimumFps
        || value > FilmTiming::MaximumFps)
        return std::nullopt;
    return value;
}

std::optional<FilmStyle> parseStyle(std::string_view text)
{
    if (text == "buildup")
        return FilmStyle::BuildUp;
    if (text == "scope")
        return FilmStyle::Scope;
    return std::nullopt;
}

// As a German writes it: "0,5".
std::string germanNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    std::string german(text);
    std::replace(german.begin(), german.end(), '.', ',');
    return german;
}

// A number from `least` to `most`, with a decimal point or comma.
std::optional<double> parseNumberWithin(std::string_view text, double least, double most)
{
    std::string decimal(text);
    std::replace(decimal.begin(), decimal.end(), ',', '.');
    double value = 0.0;
    const auto [end, error]
        = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    if (error != std::errc() || end != decimal.data() + decimal.size() || !(value >= least)
        || value > most)
        return std::nullopt;
    return value;
}

// Milliseconds from 0 (no afterglow) up to the maximum.
std::optional<double> parseAfterglow(std::string_view text)
{
    return parseNumberWithin(text, 0.0, BeamLook::MaximumAfterglowMilliseconds);
}

// The beam's width in pixels.
std::optional<double> parseBeam(std::string_view text)
{
    return parseNumberWithin(text, BeamLook::MinimumWidth, BeamLook::MaximumWidth);
}

// The film's own options, given at most once each.
struct FilmOptions
{
    bool fps = false;
    bool style = false;
    bool afterglow = false;
    bool beam = false;
};

// Reads --fps, --style, --afterglow or --beam into the request; false when the option is none
// of them. A value that makes no sense leaves its message in error.
bool parseFilmOption(std::string_view name, std::string_view value, RenderRequest &request,
                     FilmOptions &given, std::optional<UsageError> &error)
{
    const auto once = [&](bool &flag) {
        if (flag)
            error = UsageError {"Die Option " + std::string(name) + " ist doppelt angegeben"};
        flag = true;
    };
    if (name == "--fps") {
        const auto fps = parseFps(value);
        if (!fps) {
            error = UsageError {"Ungültige Bildrate: " + std::string(value) + " (erlaubt "
                                + std::to_string(FilmTiming::MinimumFps) + " bis "
                                + std::to_string(FilmTiming::MaximumFps) + ")"};
            return true;
        }
        request.videoFps = *fps;
        once(given.fps);
        return true;
    }
    if (name == "--style") {
        const auto style = parseStyle(value);
        if (!style) {
            error = UsageError {"Unbekannter Filmstil: " + std::string(value)
                                + " (erlaubt buildup oder scope)"};
            return true;
        }
        request.videoStyle = *style;
        once(given.style);
        return true;
    }
    if (name == "--afterglow") {
        const auto afterglow = parseAfterglow(value);
        if (!afterglow) {
            error = UsageError {
                "Ungültiges Nachleuchten: " + std::string(value) + " (erlaubt 0 bis "
                + std::to_string(BeamLook::MaximumAfterglowMilliseconds) + " Millisekunden)"};
            return true;
        }
        request.afterglowMilliseconds = *afterglow;
        once(given.afterglow);
        return true;
    }
    if (name == "--beam") {
        const auto beam = parseBeam(value);
        if (!beam) {
            error = UsageError {"Ungültige Strahlbreite: " + std::string(value) + " (erlaubt "
                                + germanNumber(BeamLook::MinimumWidth) + " bis "
                                + germanNumber(BeamLook::MaximumWidth) + " Pixel)"};
            return true;
        }
        request.beamWidth = *beam;
        once(given.beam);
        return true;
    }
    return false;
}

// What a film asks of the rest of the request, checked once the whole line is read.
std::optional<UsageError> checkFilm(const RenderRequest &request, const FilmOptions &given)
{
    if (!request.video) {
        if (given.fps || given.style || given.afterglow || given.beam)
            return UsageError {
                "--fps, --style, --afterglow und --beam gelten nur zusammen mit --video"};
        return std::nullopt;
    }
    const auto format = filmFormatFor(*request.video);
    if (!format)
        return UsageError {"Unbekanntes Filmformat: " + *request.video
                           + " (erlaubt .gif, .mp4 oder .webm)"};
    if (given.afterglow && request.videoStyle != FilmStyle::Scope)
        return UsageError {"--afterglow gilt nur für --style scope"};
    if (given.beam && request.videoStyle != FilmStyle::Scope)
        return UsageError {"--beam gilt nur für --style scope"};
    // Refused before anything is computed: a film that players cannot open or that would not
    // fit the memory.
    if (const auto refusal = FilmLimits::refusal(*format, request.width, request.height,
                                                 request.videoStyle == FilmStyle::Scope
                                                     ? FilmLimits::ScopeBytesPerPixel
                                                     : FilmLimits::BuildUpBytesPerPixel))
        return UsageError {*refusal};
    const double seconds = request.scopeSeconds.value_or(FilmTiming::DefaultSeconds);
    if (seconds > FilmTiming::MaximumSeconds)
        return UsageError {"Ein Film dauert höchstens " + std::to_string(FilmTiming::MaximumSeconds)
                           + " Sekunden"};
    if (!FilmTiming::frameCount(request.videoFps, seconds))
        return UsageError {"Zu viele Filmbilder (höchstens "
                           + std::to_string(FilmTiming::MaximumFrames) + ")"};
    // A GIF counts its time in hundredths of a second: faster frames would fall together.
    if (*format == FilmFormat::Gif && request.videoFps > FilmTiming::MaximumGifFps)
        return UsageError {"Ein GIF-Film hat höchstens " + std::to_string(FilmTiming::MaximumGifFps)
                           + " Bilder je Sekunde"};
    return std::nullopt;
}

// Two outputs into one file would leave only the one renamed last, and an output into the value
// file would replace the parameters with points or pixels. The files are compared, not their
// names: "b.bmp" and "./b.bmp", a link and its target, two hard links, two bind mounts of one
// folder are one file each, and so are "-" and /dev/stdout. Only a device that throws away what
// it gets (/dev/null) may take several outputs, which lose nothing there.
std::optional<UsageError> sameFileTwice(const RenderRequest &request)
{
    struct Named
    {
        std::string_view option;
        const std::string *path;
        FileIdentity identity;
    };
    std::vector<Named> outputs;
    for (const OutputOption &output : OutputOptions) {
        if (const std::optional<std::string> &path = request.*output.target)
            outputs.push_back({output.name, &*path, outputIdentity(*path)});
    }
    const FileIdentity valueFile = FileIdentity::of(request.valueFile);
    for (std::size_t a = 0; a < outputs.size(); ++a) {
        const Named &first = outputs[a];
        if (first.identity == valueFile)
            return UsageError {"Die Ausgabe " + *first.path + " (" + std::string(first.option)
                               + ") ist die Wertedatei " + request.valueFile};
        for (std::size_t b = a + 1; b < outputs.size(); ++b) {
            const Named &second = outputs[b];
            if (first.identity == second.identity && !first.identity.discardsWrites())
                return UsageError {"Zwei Ausgaben in dieselbe Datei: " + *first.path + " ("
                                   + std::string(first.option) + ") und " + *second.path + " ("
                                   + std::string(second.option) + ")"};
        }
    }
    return std::nullopt;
}

// "--name value" or "--name=value".
struct OptionValue
{
    std::string_view name;
    std::optional<std::string_view> inlineValue;
};

OptionValue splitOption(std::string_view argument)
{
    const auto equals = argument.find('=');
    if (equals == std::string_view::npos)
        return {argument, std::nullopt};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

CommandLineRequest parseRender(const std::vector<std::string_view> &arguments)
{
    RenderRequest request;
    bool haveValueFile = false;
    bool haveRate = false;
    FilmOptions filmOptions;
    // Whoever asks for help gets it, whatever else stands on the line.
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return HelpRequest {};
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--quiet" || argument == "-q") {
            request.showProgress = false;
            continue;
        }
        if (!argument.starts_with("--")) {
            if (haveValueFile)
                return UsageError {"Nur eine Wertedatei angeben: " + std::string(argument)};
            request.valueFile = argument;
            haveValueFile = true;
            continue;
        }
        const OptionValue option = splitOption(argument);
        if (!isKnownOption(option.name))
            return UsageError {"Unbekannte Option: " + std::string(option.name)};
        std::string_view value;
        if (option.inlineValue) {
            value = *option.inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return UsageError {"Die Option " + std::string(option.name) + " braucht einen Wert"};
        }
        if (value.empty())
            return UsageError {"Die Option " + std::string(option.name) + " braucht einen Wert"};

        if (option.name == "--size") {
            if (!parseSize(value, request))
                return UsageError {"Ungültige Bildgröße: " + std::string(value) + " ("
                                   + sizeLimits() + ")"};
            continue;
        }
        if (option.name == "--rate") {
            const auto rate = parseRate(value);
            if (!rate)
                return UsageError {"Ungültige Abtastrate: " + std::string(value) + " (erlaubt "
                                   + std::to_string(ScopeWave::MinimumRate) + " bis "
                                   + std::to_string(ScopeWave::MaximumRate) + ")"};
            if (haveRate)
                return UsageError {"Die Option --rate ist doppelt angegeben"};
            request.scopeRate = *rate;
            haveRate = true;
            continue;
        }
        if (option.name == "--seconds") {
            const auto seconds = parseSeconds(value);
            if (!seconds)
                return UsageError {"Ungültige Dauer: " + std::string(value)
                                   + " (erwartet eine positive Zahl von Sekunden)"};
            if (request.scopeSeconds)
                return UsageError {"Die Option --seconds ist doppelt angegeben"};
            request.scopeSeconds = *seconds;
            continue;
        }
        std::optional<UsageError> filmError;
        if (parseFilmOption(option.name, value, request, filmOptions, filmError)) {
            if (filmError)
                return *filmError;
            continue;
        }
        // Only the outputs are left: every other name was refused as unknown above.
        for (const OutputOption &output : OutputOptions) {
            if (option.name != output.name)
                continue;
            if (request.*output.target)
                return UsageError {"Die Option " + std::string(option.name)
                                   + " ist doppelt angegeben"};
            request.*output.target = std::string(value);
        }
    }
    if (!haveValueFile)
        return UsageError {"Keine Wertedatei angegeben"};
    if (!request.picture && !request.wave && !request.points && !request.scope && !request.video)
        return UsageError {
            "Mindestens eine Ausgabe angeben: --picture, --wave, --points, --scope oder --video"};
    if ((haveRate || request.scopeSeconds) && !request.scope && !request.video)
        return UsageError {"--rate und --seconds gelten nur zusammen mit --scope oder --video"};
    if (haveRate && !request.scope && request.videoStyle != FilmStyle::Scope)
        return UsageError {"--rate gilt für Filme nur mit --style scope"};
    if (const auto film = checkFilm(request, filmOptions))
        return *film;
    if (auto sameFile = sameFileTwice(request))
        return *sameFile;
    return request;
}

} // namespace

FileIdentity outputIdentity(const std::string &name)
{
    return name == StandardOutputName ? FileIdentity::ofDescriptor(STDOUT_FILENO)
                                      : FileIdentity::of(name);
}

bool selectsCommandLineMode(int argc, const char *const argv[])
{
    if (argc < 2)
        return false;
    const std::string_view first = argv[1];
    return first == "render" || first == "--help" || first == "-h" || first == "--version";
}

CommandLineRequest parseCommandLine(int argc, const char *const argv[])
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.empty())
        return UsageError {"Kein Befehl angegeben"};
    const std::string_view command = arguments.front();
    if (command == "--help" || command == "-h")
        return HelpRequest {};
    if (command == "--version")
        return VersionRequest {};
    if (command == "render")
        return parseRender({arguments.begin() + 1, arguments.end()});
    return UsageError {"Unbekannter Befehl: " + std::string(command)};
}

std::variant<WindowRequest, UsageError> parseWindowArguments(int argc, const char *const argv[])
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    for (const std::string_view argument : arguments) {
        // Qt has taken the options it knows; one left over is a typing error, not a file name.
        if (argument.starts_with('-'))
            return UsageError {"Unbekannte Option: " + std::string(argument)};
    }
    if (arguments.size() > 1)
        return UsageError {"Nur eine Wertedatei angeben: " + std::string(arguments[1])};
    if (arguments.empty())
        return WindowRequest {};
    return WindowRequest {std::string(arguments.front())};
}

} // namespace oszibel

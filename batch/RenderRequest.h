#pragma once

#include "files/FileIdentity.h"
#include "film/FilmTiming.h"
#include "picture/PictureSize.h"
#include "scope/BeamScreen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace oszibel {

// What a film shows: the picture appearing point by point, or an oscilloscope playing the scope
// sound.
enum class FilmStyle { BuildUp, Scope };

// "oszibel render WERTE.osz [--picture BILD] [--wave KLANG] [--points PUNKTE]
// [--size BREITExHÖHE] [--scope KLANG [--rate RATE] [--seconds S]] [--video FILM [--fps N]
// [--style buildup|scope] [--afterglow MS] [--beam PX]]": what the picture window, the export
// window and the picture window's point file would give for the parameter set of a value file, the
// picture's points as a sound for an oscilloscope, and a film of either.
struct RenderRequest
{
    std::string valueFile;
    std::optional<std::string> picture;
    std::optional<std::string> wave;
    std::optional<std::string> points;
    std::optional<std::string> scope;
    int width = PictureWidth; // the picture window's image
    int height = PictureHeight;
    std::uint32_t scopeRate = 48000; // frames per second
    std::optional<double> scopeSeconds; // none: the points once
    // A film; --seconds and --rate are the scope sound's (a film without --seconds lasts
    // FilmTiming::DefaultSeconds).
    std::optional<std::string> video;
    FilmStyle videoStyle = FilmStyle::BuildUp;
    int videoFps = FilmTiming::DefaultFps;
    double afterglowMilliseconds = BeamLook::DefaultAfterglowMilliseconds;
    double beamWidth = BeamLook::DefaultWidth; // pixels
    // The line of progress on a terminal; --quiet turns it off.
    bool showProgress = true;
};

// The name of an output that means standard output.
inline constexpr std::string_view StandardOutputName = "-";

// The file an output's name stands for, "-" standard output, to find one file under two names.
FileIdentity outputIdentity(const std::string &name);

struct HelpRequest
{ };

struct VersionRequest
{ };

// A command line that makes no sense; message says why, in German.
struct UsageError
{
    std::string message;
};

using CommandLineRequest = std::variant<RenderRequest, HelpRequest, VersionRequest, UsageError>;

// Whether the arguments ask for the command-line mode: its first one is "render", "--help",
// "-h" or "--version". Anything else belongs to the windows, Qt's own options included.
bool selectsCommandLineMode(int argc, const char *const argv[]);

// The arguments after the program's name, when selectsCommandLineMode says they are ours.
CommandLineRequest parseCommandLine(int argc, const char *const argv[]);

// What the windows start with: the control window alone, or with a value file loaded into it
// as if it had been chosen in the "Werte laden" dialog (what a file manager asks for when a
// value file is opened).
struct WindowRequest
{
    std::optional<std::string> valueFile;
};

// The arguments that Qt left after taking its own options: none, or one value file. Anything
// else, an option Qt does not know included, makes no sense.
std::variant<WindowRequest, UsageError> parseWindowArguments(int argc, const char *const argv[]);

} // namespace oszibel

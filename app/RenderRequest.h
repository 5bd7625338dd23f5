#pragma once

#include <optional>
#include <string>
#include <variant>

namespace oszibel {

// "oszibel render WERTE.osz [--picture BILD] [--wave KLANG] [--points PUNKTE] [--size BxH]":
// what the picture window, the export window and the picture window's point file would give
// for the parameter set of a value file.
struct RenderRequest
{
    std::string valueFile;
    std::optional<std::string> picture;
    std::optional<std::string> wave;
    std::optional<std::string> points;
    int width = 1009; // the picture window's image
    int height = 753;
};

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

// The arguments after the program's name; never empty (without arguments the program starts
// its windows instead).
CommandLineRequest parseCommandLine(int argc, const char *const argv[]);

} // namespace oszibel

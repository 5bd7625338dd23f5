// Feeds any bytes to the value-file reader. Besides crashing, hanging or leaking, the reader
// fails the run when a file it accepts does not settle after one save: what is read, written
// and read again must be written again byte for byte, and the lines must not depend on the
// pieces the file arrives in.
#include "curve/Errors.h"
#include "values/ValueFile.h"
#include "values/ValueFileLines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace oszibel;

void checkPiecesDoNotMatter(std::string_view bytes)
{
    ValueFileLines whole;
    whole.feed(bytes);
    ValueFileLines pieces;
    const std::size_t pieceSize = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 17;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        if (!pieces.feed(bytes.substr(at, pieceSize)))
            break;
    }
    for (std::size_t i = 0; i < ValueFileLines::LineCount; ++i) {
        if (whole.line(i) != pieces.line(i) || whole.isCut(i) != pieces.isCut(i))
            std::abort();
    }
}

void checkSettlesAfterOneSave(std::string_view bytes)
{
    ValueFileContent content;
    try {
        content = parseValueFile(bytes);
    } catch (const ConversionError &) {
        return;
    }
    for (const char *separator : {",", "."}) {
        const std::string saved = formatValueFile(content, separator);
        const std::string savedAgain = formatValueFile(parseValueFile(saved), separator);
        if (saved != savedAgain)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    checkPiecesDoNotMatter(bytes);
    checkSettlesAfterOneSave(bytes);
    return 0;
}

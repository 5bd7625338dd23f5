#include "values/ValueFile.h"

#include "curve/Errors.h"
#include "curve/TextConversions.h"
#include "files/AtomicFile.h"
#include "files/InOutError.h"
#include "files/InputFile.h"
#include "values/ValueFileLines.h"
#include "values/Windows1252.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace oszibel {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view TrueText = "true";
constexpr std::string_view FalseText = "false";

// The reader knows these two; a file written with any other separator could not be loaded
// again, so such a user's files get the point.
std::string_view writtenSeparator(std::string_view decimalSeparator)
{
    return decimalSeparator == "," ? "," : ".";
}

// A line break inside a text would shift every later line of the file; a blank keeps the
// file whole.
std::string singleLine(std::string_view text)
{
    std::string line(text);
    for (char &character : line) {
        if (character == '\r' || character == '\n' || character == '\x1A')
            character = ' ';
    }
    return line;
}

class FileBuilder
{
public:
    void add(std::string_view utf8Line)
    {
        m_bytes += Windows1252::fromUtf8(utf8Line);
        m_bytes += LineEnd;
    }
    void addText(std::string_view text) { add(singleLine(text)); }
    void addFlag(bool flag) { add(flag ? TrueText : FalseText); }
    std::string take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

// Gives the file's lines one by one, as UTF-8, and names what does not convert.
class LineReader
{
public:
    explicit LineReader(const ValueFileLines &lines)
        : m_lines(lines)
    { }

    std::string text() { return Windows1252::toUtf8(m_lines.line(m_next++)); }

    std::int32_t integer() { return convert(textToInteger, "integer"); }
    Color color() { return convert(textToColor, "integer"); }
    // Files travel between users with either separator. No thousands separators are ever
    // written, so a comma can only be the decimal one.
    double floatingPoint()
    {
        return convert(
            [](std::string_view line) {
                return textToFloat(line, line.find(',') != std::string_view::npos ? "," : ".");
            },
            "floating point");
    }
    bool flag() { return m_lines.line(m_next++) == TrueText; }

private:
    // A line cut to the length a field holds could convert to a number the file never said
    // (a run of zeros before a digit); it fails as the whole line would have.
    template<class Convert>
    auto convert(Convert &&conversion, std::string_view kind)
        -> decltype(conversion(std::string_view()))
    {
        const bool cut = m_lines.isCut(m_next);
        const std::string line = text();
        if (cut)
            throw ConversionError(line, kind);
        return conversion(line);
    }

    const ValueFileLines &m_lines;
    std::size_t m_next = 0;
};

// The lines in file order, which is the order of the "Lissajou" panel, not that of the set.
ValueFileContent contentOf(const ValueFileLines &lines)
{
    LineReader read(lines);
    ValueFileContent content;
    CurveParameters &p = content.parameters;
    content.kindText = read.text();
    p.Loops = read.integer();
    p.Steps = read.floatingPoint();
    p.Amplitude1 = read.integer();
    p.Amplitude2 = read.integer();
    p.Frequency1 = read.floatingPoint();
    p.Frequency2 = read.floatingPoint();
    p.Phase1 = read.floatingPoint();
    p.Phase2 = read.floatingPoint();
    p.Fade1 = read.floatingPoint();
    p.Fade2 = read.floatingPoint();
    p.PenWidth = read.integer();
    p.PenColor = read.color();
    content.sinusComment = read.text();
    content.lissajouComment = read.text();
    content.modulierterSinusComment = read.text();
    p.Antialias = read.flag();
    p.FadeOn = read.flag();
    return content;
}

} // namespace

std::string formatValueFile(const ValueFileContent &content, std::string_view decimalSeparator)
{
    const std::string_view separator = writtenSeparator(decimalSeparator);
    const CurveParameters &p = content.parameters;
    FileBuilder file;
    file.addText(content.kindText);
    file.add(integerText(p.Loops));
    file.add(generalDecimalText(p.Steps, separator));
    file.add(integerText(p.Amplitude1));
    file.add(integerText(p.Amplitude2));
    file.add(generalDecimalText(p.Frequency1, separator));
    file.add(generalDecimalText(p.Frequency2, separator));
    file.add(generalDecimalText(p.Phase1, separator));
    file.add(generalDecimalText(p.Phase2, separator));
    file.add(generalDecimalText(p.Fade1, separator));
    file.add(generalDecimalText(p.Fade2, separator));
    file.add(integerText(p.PenWidth));
    file.add(colorText(p.PenColor));
    file.addText(content.sinusComment);
    file.addText(content.lissajouComment);
    file.addText(content.modulierterSinusComment);
    file.addFlag(p.Antialias);
    file.addFlag(p.FadeOn);
    return file.take();
}

std::u32string unstorableCharacters(const ValueFileContent &content)
{
    // The texts in the order of the file, each ending in a line end, which the file stores.
    std::string texts;
    for (const std::string *text : {&content.kindText, &content.sinusComment,
                                    &content.lissajouComment, &content.modulierterSinusComment}) {
        texts += *text;
        texts += '\n';
    }
    return Windows1252::unstorable(texts);
}

ValueFileContent parseValueFile(std::string_view bytes)
{
    ValueFileLines lines;
    lines.feed(bytes);
    return contentOf(lines);
}

void WriteValueFile(const std::string &path, const ValueFileContent &content,
                    std::string_view decimalSeparator)
{
    const std::string bytes = formatValueFile(content, decimalSeparator);
    try {
        writeFileAtomically(path, bytes);
    } catch (const FileCreateError &error) {
        throw InOutError::forPath(error.errnoValue(), path);
    }
}

ValueFileContent ReadValueFile(const std::string &path)
{
    InputFile file(path);
    ValueFileLines lines;
    std::string buffer(std::size_t {1} << 16, '\0');
    for (;;) {
        const std::size_t count = file.read(buffer.data(), buffer.size());
        if (count == 0 || !lines.feed(std::string_view(buffer.data(), count)))
            break;
    }
    return contentOf(lines);
}

void applyLoadedParameters(CurveParameters &target, const CurveParameters &loaded)
{
    target.Loops = loaded.Loops;
    target.Steps = loaded.Steps;
    target.Amplitude1 = loaded.Amplitude1;
    target.Amplitude2 = loaded.Amplitude2;
    target.Frequency1 = loaded.Frequency1;
    target.Frequency2 = loaded.Frequency2;
    target.Phase1 = loaded.Phase1;
    target.Phase2 = loaded.Phase2;
    target.Fade1 = loaded.Fade1;
    target.Fade2 = loaded.Fade2;
    target.PenWidth = loaded.PenWidth;
    target.PenColor = loaded.PenColor;
    target.Antialias = loaded.Antialias;
    target.FadeOn = loaded.FadeOn;
}

} // namespace oszibel

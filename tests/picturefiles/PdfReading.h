#pragma once

// A reader of the few PDF features our files use, for tests that need no PDF tool: the table
// of objects, streams with a direct or indirect length, FlateDecode, and a content stream's
// path, rectangle, colour and state operators, interpreted into page coordinates.

#include <QPointF>
#include <QRectF>
#include <QRgb>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace oszibel::testing {

// A zlib stream read back by zlib, up to the end of its input and no further. A stream that
// stops short (its last block or its checksum missing) or holds what zlib cannot read is a
// failure that says so; what could be read is given back all the same.
inline std::string inflated(std::string_view compressed)
{
    z_stream stream {};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buffer[1 << 14];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        // Room left over with all input taken: zlib has given everything it will.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0)
            result = Z_BUF_ERROR;
    }
    if (result == Z_BUF_ERROR) {
        ADD_FAILURE() << "the zlib stream stops after all its " << compressed.size()
                      << " bytes without its end: its last block or its checksum is missing ("
                      << out.size() << " bytes read from it)";
    } else if (result != Z_STREAM_END) {
        ADD_FAILURE() << "zlib cannot read the stream after " << stream.total_in << " of its "
                      << compressed.size() << " bytes: "
                      << (stream.msg != nullptr ? stream.msg : "error " + std::to_string(result));
    } else {
        EXPECT_EQ(stream.avail_in, 0u) << "nothing after the stream's end";
    }
    inflateEnd(&stream);
    return out;
}

struct PdfObject
{
    std::string dictionary;
    std::optional<std::string> stream; // as stored, before any filter
};

// The objects the file's table lists, each checked to start where the table says.
inline std::map<int, PdfObject> pdfObjects(std::string_view pdf)
{
    std::map<int, PdfObject> objects;
    const auto startxref = pdf.rfind("startxref\n");
    if (startxref == std::string_view::npos) {
        ADD_FAILURE() << "no startxref";
        return objects;
    }
    const std::size_t table = std::stoul(std::string(pdf.substr(startxref + 10, 20)));
    EXPECT_EQ(pdf.substr(table, 5), "xref\n") << "startxref points at the table";
    std::istringstream entries(std::string(pdf.substr(table + 5)));
    int first = 0;
    int count = 0;
    entries >> first >> count;
    EXPECT_EQ(first, 0);
    std::map<int, std::size_t> offsets;
    for (int number = 0; number < count; ++number) {
        std::string offset, generation, kind;
        entries >> offset >> generation >> kind;
        EXPECT_EQ(offset.size(), 10u);
        if (kind == "n")
            offsets[number] = std::stoul(offset);
    }
    std::string trailer;
    entries >> trailer;
    EXPECT_EQ(trailer, "trailer");
    // Every entry of the table is exactly 20 bytes.
    const std::size_t entriesStart = pdf.find('\n', table + 5) + 1;
    EXPECT_EQ(pdf.substr(entriesStart + 20 * static_cast<std::size_t>(count), 7), "trailer");

    for (const auto &[number, offset] : offsets) {
        const std::string head = std::to_string(number) + " 0 obj\n";
        EXPECT_EQ(pdf.substr(offset, head.size()), head) << "the table's offset of " << number;
        const std::size_t bodyStart = offset + head.size();
        const std::size_t end = pdf.find("endobj", bodyStart);
        const std::size_t streamStart = pdf.find(">>\nstream\n", bodyStart);
        PdfObject object;
        if (streamStart != std::string_view::npos && streamStart < end) {
            object.dictionary = std::string(pdf.substr(bodyStart, streamStart + 2 - bodyStart));
            object.stream = std::string(pdf.substr(streamStart + 10));
        } else {
            object.dictionary = std::string(pdf.substr(bodyStart, end - bodyStart));
        }
        objects[number] = object;
    }
    // Each stream as long as its /Length says, directly or through another object.
    for (auto &[number, object] : objects) {
        if (!object.stream)
            continue;
        std::istringstream words(object.dictionary.substr(object.dictionary.find("/Length ") + 8));
        std::size_t length = 0;
        std::string generation, reference;
        words >> length >> generation >> reference;
        if (reference == "R")
            length = std::stoul(objects[static_cast<int>(length)].dictionary);
        EXPECT_EQ(object.stream->substr(length, 11), "\nendstream\n") << "length of " << number;
        object.stream->resize(std::min(length, object.stream->size()));
    }
    return objects;
}

// The page's content as one text: the stream its /Contents names, or every stream of the array
// it names, each inflated, joined in order. Each stream of an array must end between two
// tokens, after a line's end.
inline std::string pageContent(const std::map<int, PdfObject> &objects, int page = 3)
{
    const auto reference = [&](const std::string &text, std::size_t at) {
        return std::stoi(text.substr(at));
    };
    if (!objects.contains(page)) {
        ADD_FAILURE() << "no page object " << page;
        return {};
    }
    const std::string &dictionary = objects.at(page).dictionary;
    const auto contents = dictionary.find("/Contents ");
    if (contents == std::string::npos) {
        ADD_FAILURE() << "the page names no content";
        return {};
    }
    const int named = reference(dictionary, contents + 10);
    std::vector<int> streams;
    if (objects.contains(named) && objects.at(named).stream) {
        streams.push_back(named);
    } else if (objects.contains(named)) {
        std::istringstream array(objects.at(named).dictionary);
        char bracket = 0;
        array >> bracket;
        EXPECT_EQ(bracket, '[') << "an array of streams";
        int number = 0;
        std::string generation, r;
        while (array >> number >> generation >> r)
            streams.push_back(number);
    }
    EXPECT_FALSE(streams.empty()) << "content streams";
    std::string content;
    for (const int number : streams) {
        if (!objects.contains(number) || !objects.at(number).stream) {
            ADD_FAILURE() << "no stream " << number;
            continue;
        }
        const std::string piece = inflated(*objects.at(number).stream);
        EXPECT_TRUE(piece.ends_with('\n')) << "stream " << number << " ends between tokens";
        content += piece;
    }
    return content;
}

// A stroked subpath or a filled rectangle, in the page's coordinates (y upwards).
struct PdfStroke
{
    std::vector<QPointF> points;
    double width;
    QRgb rgb;
    int cap, join;
};

struct PdfFill
{
    QRectF rect;
    QRgb rgb;
};

struct PdfPage
{
    std::vector<PdfStroke> strokes;
    std::vector<PdfFill> fills;
    std::vector<std::string> operators; // in order, for their counts and sequence
};

// Runs the content's operators that our files use; any other operator is a failure.
inline PdfPage interpretContent(const std::string &content)
{
    struct State
    {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0; // the current transformation
        QRgb stroke = qRgb(0, 0, 0);
        QRgb fill = qRgb(0, 0, 0);
        double width = 1;
        int cap = 0, join = 0;
        QPointF map(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
    };
    const auto rgbOf = [](double r, double g, double b) {
        const auto channel = [](double v) {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
            return static_cast<int>(std::lround(v * 255));
        };
        return qRgb(channel(r), channel(g), channel(b));
    };
    PdfPage page;
    std::vector<State> saved;
    State state;
    std::vector<double> operands;
    std::vector<QPointF> path;
    std::vector<QRectF> rects;
    std::istringstream words(content);
    std::string word;
    while (words >> word) {
        char *end = nullptr;
        const double number = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && *end == '\0') {
            operands.push_back(number);
            continue;
        }
        page.operators.push_back(word);
        const auto takes = [&](std::size_t count) {
            EXPECT_EQ(operands.size(), count) << "operands of " << word;
            operands.resize(count);
        };
        const auto &o = operands;
        if (word == "q") {
            takes(0);
            saved.push_back(state);
        } else if (word == "Q") {
            takes(0);
            EXPECT_FALSE(saved.empty());
            state = saved.back();
            saved.pop_back();
        } else if (word == "cm") {
            takes(6);
            const State s = state;
            state.a = o[0] * s.a + o[1] * s.c;
            state.b = o[0] * s.b + o[1] * s.d;
            state.c = o[2] * s.a + o[3] * s.c;
            state.d = o[2] * s.b + o[3] * s.d;
            state.e = o[4] * s.a + o[5] * s.c + s.e;
            state.f = o[4] * s.b + o[5] * s.d + s.f;
        } else if (word == "RG") {
            takes(3);
            state.stroke = rgbOf(o[0], o[1], o[2]);
        } else if (word == "rg") {
            takes(3);
            state.fill = rgbOf(o[0], o[1], o[2]);
        } else if (word == "w") {
            takes(1);
            // Widths in these files are never skewed: the scale of x is the width's.
            state.width = o[0] * std::hypot(state.a, state.b);
        } else if (word == "J") {
            takes(1);
            state.cap = static_cast<int>(o[0]);
        } else if (word == "j") {
            takes(1);
            state.join = static_cast<int>(o[0]);
        } else if (word == "m") {
            takes(2);
            EXPECT_TRUE(path.empty()) << "one subpath per path";
            path = {state.map(o[0], o[1])};
        } else if (word == "l") {
            takes(2);
            EXPECT_FALSE(path.empty()) << "a line from somewhere";
            path.push_back(state.map(o[0], o[1]));
        } else if (word == "S") {
            takes(0);
            page.strokes.push_back({path, state.width, state.stroke, state.cap, state.join});
            path.clear();
        } else if (word == "re") {
            takes(4);
            const QPointF p = state.map(o[0], o[1]);
            const QPointF q = state.map(o[0] + o[2], o[1] + o[3]);
            rects.push_back(QRectF(p, q).normalized());
        } else if (word == "f") {
            takes(0);
            for (const QRectF &rect : rects)
                page.fills.push_back({rect, state.fill});
            rects.clear();
        } else if (word == "Do") {
            takes(0);
        } else if (word[0] == '/') {
            continue; // a name, the operand of Do
        } else {
            ADD_FAILURE() << "an operator these files do not use: " << word;
        }
        operands.clear();
    }
    EXPECT_TRUE(path.empty() && rects.empty()) << "everything drawn is painted";
    EXPECT_TRUE(saved.empty()) << "every q has its Q";
    return page;
}

} // namespace oszibel::testing

#include "tests/picturewindows/PictureWindowFixture.h"

#include "app/TForm2.h"
#include "app/TForm4.h"
#include "tests/support/InkComparison.h"
#include "tests/support/PanelStartValues.h"
#include "values/ValueFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>

#include <functional>

namespace oszibel::testing {
namespace {

// "Bild speichern" with SVG and PDF names, after the picture window has drawn a curve that a
// value file describes.
class VectorSaving : public PictureWindowFixture
{
protected:
    void drawPicture(const char *kind, const std::function<void(CurveParameters &)> &change)
    {
        ValueFileContent content;
        content.kindText = kind;
        content.parameters = panelStartValues(); // Loops as the panel's field has it
        change(content.parameters);
        const QString valueFile = folderPath("werte.osz");
        WriteValueFile(valueFile.toStdString(), content, ",");
        program.Form1->ComboBox1->setCurrentText(QString::fromUtf8(kind));
        program.Form1->ComboBox1Change();
        dialogs.confirmFileName(valueFile);
        program.Form1->SpeedButton6Click(); // "Werte laden"
        program.Form1->SpeedButton3Click(); // "Bild"
        ASSERT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
    }

    // Both runs of the dialog confirmed, the graph window's picture first.
    void save(const char *graphName, const char *pictureName)
    {
        for (const char *name : {graphName, pictureName}) {
            dialogs.confirmFileName(folderPath(name));
            // Saved by an earlier case: the dialog asks before it is replaced.
            if (QFileInfo::exists(folderPath(name)))
                dialogs.replaceExistingFile();
        }
        program.Form1->SpeedButton5Click();
        ASSERT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
    }

    QByteArray saved(const char *name)
    {
        return QByteArray::fromStdString(fileBytes(folderPath(name)));
    }
};

TEST_F(VectorSaving, ThePictureWindowsFileHoldsItsCurveAsLines)
{
    const struct
    {
        const char *name;
        const char *kind;
        std::function<void(CurveParameters &)> change;
    } cases[] = {
        {"Lissajou 3:2, lines, pen 5", "Lissajou",
         [](CurveParameters &q) {
             q.Frequency1 = 3;
             q.Frequency2 = 2;
             q.Amplitude1 = 300;
             q.Amplitude2 = 200;
             q.PenWidth = 5;
             q.PenColor = 0x000000FF;
             q.Antialias = true;
         }},
        // Drawn after the first: the file must not keep anything of the picture before.
        {"Sinus, pixels", "Sinus",
         [](CurveParameters &q) {
             q.Amplitude1 = 150;
             q.Antialias = false;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        drawPicture(c.kind, c.change);
        save("graph.svg", "bild.svg");
        const QByteArray svg = saved("bild.svg");
        EXPECT_TRUE(svg.startsWith("<?xml"));
        EXPECT_FALSE(svg.contains("<image")) << "lines and squares, not a bitmap";
        expectSameInk(program.Form4->picture(), renderSvg(svg, {1009, 753}));

        save("graph.pdf", "bild.pdf");
        EXPECT_TRUE(saved("bild.pdf").startsWith("%PDF-"));
        EXPECT_FALSE(saved("bild.pdf").contains("/Subtype /Image"));
    }
}

// "Bild" clears the picture before its launch check: refused, it leaves a white picture, and
// the file is as empty as the picture.
TEST_F(VectorSaving, ACommandThatOnlyClearsLeavesAWhitePage)
{
    drawPicture("Lissajou", [](CurveParameters &q) { q.Antialias = true; });
    ASSERT_TRUE(program.Form4->isVisible());
    program.Form1->setSelectorTextWithoutChange(QStringLiteral("Anleitung"));
    program.Form1->SpeedButton3Click();
    ASSERT_EQ(messageTexts().size(), 1);
    ASSERT_TRUE(isWhite(program.Form4->picture()));
    save("graph.svg", "bild.svg");
    const QByteArray svg = saved("bild.svg");
    EXPECT_FALSE(svg.contains("<polyline"));
    EXPECT_TRUE(inkOf(renderSvg(svg, {1009, 753})).empty());
}

// The graph window keeps no drawing of its own; its file holds its bitmap as it is.
TEST_F(VectorSaving, TheGraphWindowsFileHoldsItsBitmap)
{
    program.Form2->Image1.setPixel(10, 10, 0x000000FF);
    program.Form2->Image1.setPixel(500, 300, 0x00FF0000);
    save("graph.svg", "bild.svg");
    const QByteArray svg = saved("graph.svg");
    EXPECT_TRUE(svg.contains("<image"));
    EXPECT_EQ(renderSvg(svg, {1009, 753}),
              program.Form2->picture().convertToFormat(QImage::Format_RGB32));

    save("graph.pdf", "bild.pdf");
    EXPECT_TRUE(saved("graph.pdf").contains("/Subtype /Image"));
}

} // namespace
} // namespace oszibel::testing

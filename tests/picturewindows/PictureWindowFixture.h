#pragma once

#include "tests/support/PanelStartValues.h"
#include "values/ValueFile.h"

#include "app/Program.h"
#include "app/TForm1.h"
#include "curve/CurveParameters.h"
#include "platform/sound/SoundPlayer.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace oszibel::testing {

class SilentSoundPlayer : public SoundPlayer
{
public:
    void playWave(std::span<const std::uint8_t>) override { }
};

// A whole fresh program with scripted dialogs, working in a folder of its own, so that the
// point file "temp.txt" lands there.
class PictureWindowFixture : public ::testing::Test
{
protected:
    explicit PictureWindowFixture(const QString &decimalSeparator = QStringLiteral(","))
        : program(dialogs, player, decimalSeparator)
        , p(program.parameters)
        , m_previousFolder(QDir::currentPath())
    {
        QDir::setCurrent(m_folder.path());
    }

    ~PictureWindowFixture() override { QDir::setCurrent(m_previousFolder); }

    // The initial texts of the "Lissajou" and "Sinus" panels, with the selector's text.
    void selectWithStartValues(const QString &selectorText)
    {
        program.Form1->setSelectorTextWithoutChange(selectorText);
        applyLoadedParameters(program.parameters, testing::panelStartValues());
    }

    QString folderPath(const char *name) const
    {
        return m_folder.filePath(QString::fromUtf8(name));
    }

    static std::string fileBytes(const QString &path)
    {
        std::string bytes;
        if (std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb")) {
            char block[65536];
            std::size_t n = 0;
            while ((n = std::fread(block, 1, sizeof block, file)) > 0)
                bytes.append(block, n);
            std::fclose(file);
        }
        return bytes;
    }

    QStringList errorTexts() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Box &box : dialogs.boxes()) {
            if (box.kind == ScriptedDialogs::Box::Kind::Error)
                texts.append(box.text);
        }
        return texts;
    }

    static bool isWhite(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
            }
        }
        return true;
    }

    static bool isInked(const QImage &image, std::int64_t x, std::int64_t y)
    {
        return image.pixel(static_cast<int>(x), static_cast<int>(y)) != qRgb(255, 255, 255);
    }

    ScriptedDialogs dialogs;
    SilentSoundPlayer player;
    Program program;
    CurveParameters &p;

private:
    QTemporaryDir m_folder;
    QString m_previousFolder;
};

} // namespace oszibel::testing

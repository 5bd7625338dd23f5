// The main() of the tests that need a desktop rather than a bare headless screen: still
// headless, but with two screens side by side, a large one and a small one (1600 x 1000 and
// 1280 x 720, as on a desktop and a small laptop), and with Qt's own texts in German, as the
// program sets them up in its main().
#include "platform/qt/QtGermanTexts.h"
#include "tests/support/TestProcessFolder.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr char Screens[] = R"({
  "screens": [
    {"name": "desktop", "x": 0, "y": 0, "width": 1600, "height": 1000,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "laptop", "x": 1600, "y": 0, "width": 1280, "height": 720,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]
})";

QtMessageHandler defaultHandler = nullptr;

// The headless platform says, at every window shown, which window system features it lacks.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    const oszibel::testing::TestProcessFolder processFolder;
    const QTemporaryDir folder;
    const QByteArray configuration = folder.filePath(QStringLiteral("screens.json")).toLocal8Bit();
    std::ofstream(configuration.constData()) << Screens;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configuration);
    defaultHandler = qInstallMessageHandler(quietMessages);
    QApplication application(argc, argv);
    const oszibel::QtGermanTexts germanTexts;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

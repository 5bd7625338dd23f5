#include "app/TForm1.h"

#include "app/CurveSession.h"
#include "values/ValueFile.h"

#include <QFile>
#include <QLineEdit>

namespace oszibel {

namespace {

std::string localFileName(const QString &name)
{
    return QFile::encodeName(name).toStdString();
}

} // namespace

// "Werte speichern": the parameter set as the refresh leaves it, whatever the selector shows.
void TForm1::SpeedButton4Click()
{
    RefreshParameters();
    const std::optional<QString> name = SaveDialog1.execute();
    if (!name)
        return;
    ValueFileContent content;
    content.kindText = selectorText().toStdString();
    content.parameters = parameters;
    content.sinusComment = Edit18->text().toStdString();
    content.lissajouComment = Edit44->text().toStdString();
    content.modulierterSinusComment = Edit70->text().toStdString();
    WriteValueFile(localFileName(*name), content, session.decimalSeparator.toStdString());
}

// "Werte laden": the file's values go straight into the parameter set, its kind into the
// selector and its comments into the comment fields. The panels and their fields stay as they
// are, so the next change of kind brings the fields' values back.
void TForm1::SpeedButton6Click()
{
    RefreshParameters();
    const std::optional<QString> name = OpenDialog1.execute();
    if (!name)
        return;
    loadValueFile(*name);
}

void TForm1::openValueFile(const QString &name)
{
    RefreshParameters();
    OpenDialog1.setFileName(name);
    loadValueFile(name);
}

void TForm1::loadValueFile(const QString &name)
{
    // Read and converted whole before anything changes: a file that fails leaves all as it was.
    const ValueFileContent content = ReadValueFile(localFileName(name));
    setSelectorTextWithoutChange(QString::fromStdString(content.kindText));
    applyLoadedParameters(parameters, content.parameters);
    Edit18->setText(QString::fromStdString(content.sinusComment));
    Edit44->setText(QString::fromStdString(content.lissajouComment));
    Edit70->setText(QString::fromStdString(content.modulierterSinusComment));
}

} // namespace oszibel

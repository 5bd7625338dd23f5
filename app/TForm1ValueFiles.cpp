#include "app/TForm1.h"

#include "app/CurveSession.h"
#include "app/TForm1Panels.h"
#include "curve/TextConversions.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileDialog.h"
#include "values/ValueFile.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QStringList>

#include <string>

namespace oszibel {

namespace {

// A text in another script can lack hundreds of characters; the question stays readable.
constexpr std::size_t NamedAtMost = 20;

QString characterName(char32_t c)
{
    // A blank or an invisible character would show as nothing between the quotes.
    if (!QChar::isPrint(c) || QChar::isSpace(c))
        return QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("„") + QString::fromUcs4(&c, 1) + QStringLiteral("“");
}

QString lossQuestion(const std::u32string &lost)
{
    QStringList names;
    for (std::size_t i = 0; i < lost.size() && i < NamedAtMost; ++i)
        names.append(characterName(lost[i]));
    QString list = names.join(QStringLiteral(", "));
    if (lost.size() > NamedAtMost)
        list += QStringLiteral(" und %1 weitere").arg(lost.size() - NamedAtMost);
    return QStringLiteral("Eine Wertedatei kann diese Zeichen nicht speichern: %1.\n"
                          "Sie werden als „?“ gespeichert.\n\nTrotzdem speichern?")
        .arg(list);
}

} // namespace

// "Werte speichern": the parameter set as the refresh leaves it, whatever the selector shows.
void TForm1::SpeedButton4Click()
{
    RefreshParameters();
    ValueFileContent content;
    content.kindText = selectorText().toStdString();
    content.parameters = parameters;
    content.sinusComment = Edit18->text().toStdString();
    content.lissajouComment = Edit44->text().toStdString();
    content.modulierterSinusComment = Edit70->text().toStdString();
    // Asked before the file is named: the question is about what the fields hold, and "Nein"
    // goes straight back to them. The dialog cannot change them while it is open.
    const std::u32string lost = unstorableCharacters(content);
    if (!lost.empty() && !dialogs().question(lossQuestion(lost), QStringLiteral("Werte speichern")))
        return;
    const std::optional<QString> name = SaveDialog1.execute();
    if (!name)
        return;
    WriteValueFile(localFileName(*name), content, session.decimalSeparator.toStdString());
}

void TForm1::SpeedButton6Click()
{
    RefreshParameters();
    const std::optional<QString> name = OpenDialog1.execute();
    if (!name)
        return;
    loadValueFile(localFileName(*name));
}

void TForm1::openValueFile(const std::string &localName)
{
    RefreshParameters();
    OpenDialog1.setFileName(QFile::decodeName(localName.c_str()));
    loadValueFile(localName);
}

// "Werte laden": the file's values go into the parameter set, its kind into the selector and
// its comments into the comment fields. A file of a curve kind also shows that kind's panel
// with the file's values in its fields, so that what the window shows is what the commands
// use: the next command reads Loops from the field and finds the file's, and a change of kind
// and back reads the file's values again. Nothing is left to re-read, so KindChanged is 0.
// A file whose first line names no kind leaves panels and fields as they are.
void TForm1::loadValueFile(const std::string &localName)
{
    // Read and converted whole before anything changes: a file that fails leaves all as it was.
    const ValueFileContent content = ReadValueFile(localName);
    setSelectorTextWithoutChange(QString::fromStdString(content.kindText));
    applyLoadedParameters(parameters, content.parameters);
    Edit18->setText(QString::fromStdString(content.sinusComment));
    Edit44->setText(QString::fromStdString(content.lissajouComment));
    Edit70->setText(QString::fromStdString(content.modulierterSinusComment));
    if (const Panel *panel = panelFor(curveKindOf(content.kindText))) {
        showParametersIn(*panel);
        showPlaceFor(selectorText());
    }
    publishLiveSet();
}

void TForm1::showParametersIn(const Panel &panel)
{
    // Set directly: a handler would re-read what is already in the set, and a colour field's
    // handler would ask for a colour.
    const std::string separator = session.decimalSeparator.toStdString();
    for (const PanelField &field : panel.fields) {
        const FieldParameter &parameter = field.parameter;
        if (const auto *flag = std::get_if<FlagParameter>(&parameter)) {
            (this->*std::get<CheckBoxMember>(field.control))->setChecked(parameters.*(*flag));
            continue;
        }
        std::string text;
        if (const auto *integer = std::get_if<IntegerParameter>(&parameter))
            text = integerText(parameters.*(*integer));
        else if (const auto *number = std::get_if<FloatParameter>(&parameter))
            text = generalDecimalText(parameters.*(*number), separator);
        else if (const auto *colour = std::get_if<ColourParameter>(&parameter))
            text = colorText(parameters.*(*colour));
        else
            continue; // a comment field, set with the others above
        (this->*std::get<EditMember>(field.control))->setText(QString::fromStdString(text));
    }
}

} // namespace oszibel

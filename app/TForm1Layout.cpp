// The control window as designed: positions, sizes, captions and initial texts.

#include "app/TForm1.h"

#include "app/TForm1Panels.h"
#include "platform/qt/TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace oszibel {

namespace {

constexpr int ColumnWidth = 113;
constexpr int SharedPlaceX = 120;
constexpr int SharedPlaceWidth = 217;
constexpr int MemoHeight = 377;
// The window is never narrower than this, with or without a panel: wide enough for its caption
// to show whole in the title bars of common desktops (a bold sans of 8 to 11 points beside the
// icon and up to three buttons). The column alone (113) leaves room for no caption at all, and
// a panel's width (337) for all of it but a dozen letters.
constexpr int MinimumWidth = 380;

// "Oszilloskop" came last: it stands at the top of a column of its own right of the panels, so
// that every other control keeps its place and the window grows only in width. Below the
// column it would make the window taller than a laptop's screen at a scale of 2.
constexpr int SideColumnX = SharedPlaceX + SharedPlaceWidth + (SharedPlaceX - ColumnWidth);

struct ButtonRow
{
    QToolButton *TForm1::*button;
    const char *name;
    int x;
    int y;
    int height;
    const char *caption;
};

// The command column's speed buttons; the home-page button's caption is its address. The
// underlined letter of a caption (after "&") is the command's key with Alt.
const std::array<ButtonRow, 9> SpeedButtons = {{
    {&TForm1::SpeedButton3, "SpeedButton3", 0, 24, 33, "&Bild"},
    {&TForm1::SpeedButton7, "SpeedButton7", 0, 24, 33, "Bildgenerierung"},
    {&TForm1::SpeedButton8, "SpeedButton8", 0, 64, 33, "&Audio"},
    {&TForm1::SpeedButton4, "SpeedButton4", 0, 112, 25, "&Werte speichern"},
    {&TForm1::SpeedButton6, "SpeedButton6", 0, 144, 25, "Werte &laden"},
    {&TForm1::SpeedButton5, "SpeedButton5", 0, 176, 25, "B&ild speichern"},
    {&TForm1::SpeedButton2, "SpeedButton2", 0, 248, 25, "&Reset"},
    {&TForm1::SpeedButton1, "SpeedButton1", 0, 280, 25, "E&xit"},
    {&TForm1::SpeedButton10, "SpeedButton10", SideColumnX, 24, 33, "&Oszilloskop"},
}};

struct BevelRow
{
    QFrame *TForm1::*bevel;
    const char *name;
    int y;
};

const std::array<BevelRow, 3> Bevels = {{
    {&TForm1::Bevel1, "Bevel1", 104},
    {&TForm1::Bevel2, "Bevel2", 240},
    {&TForm1::Bevel3, "Bevel3", 312},
}};

// Columns and sizes in a panel; how far down each field stands is in the panel's table.
constexpr int FieldHeight = 21;
constexpr int ValueX = 8;
constexpr int ValueWidth = 121;
constexpr int LabelX = 128;
constexpr int CheckBoxX = 112;
constexpr int CheckBoxWidth = 97;
constexpr int CheckBoxHeight = 17;

const char *const InstructionLines[] = {
    "Anleitung:",
    "",
    "1. Kurve in Combobox auswaehlen,",
    "    und Parameter einstellen.",
    "2. Bild - Button anklicken.",
    "3. Audio - Button klicken",
    "    (Daten werden generiert,",
    "    Y-Werte werden abgespielt,",
    "    Klick auf Wertetabelle loescht diese)",
    "Oszibel-Autoren",
};

QString qtName(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Read-only texts in the button-face colour, like the labels and the instructions.
void paintButtonFace(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    widget->setPalette(palette);
}

} // namespace

void TForm1::buildLayout()
{
    buildCommandColumn();
    buildPanels();
    buildMemo();
}

// Once the selector has its items and every field its text.
void TForm1::finishLayout()
{
    fitTexts(this);
    buildTabChain();
    fitToContents();
}

// Tab goes from the selector to the shown panel's fields, top to bottom, and on to the
// commands; hidden panels and the read-only labels are passed over.
void TForm1::buildTabChain()
{
    std::vector<QWidget *> chain {ComboBox1, Memo1};
    for (const Panel &panel : Panels) {
        for (const PanelField *field : topToBottom(panel)) {
            if (const auto *box = std::get_if<CheckBoxMember>(&field->control))
                chain.push_back(this->*(*box));
            else
                chain.push_back(this->*std::get<EditMember>(field->control));
        }
    }
    chain.insert(chain.end(),
                 {SpeedButton3, SpeedButton7, SpeedButton8, SpeedButton4, SpeedButton6,
                  SpeedButton5, Button1, SpeedButton2, SpeedButton1, SpeedButton9, SpeedButton10});
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

void TForm1::buildCommandColumn()
{
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(0, 0, ColumnWidth, 21);
    paintButtonFace(ComboBox1);

    for (const ButtonRow &row : SpeedButtons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setText(QString::fromUtf8(row.caption));
        button->setGeometry(row.x, row.y, ColumnWidth, row.height);
        // Reached with Tab, but a click leaves the focus in the field being edited.
        button->setFocusPolicy(Qt::TabFocus);
        this->*row.button = button;
    }
    SpeedButton7->hide();

    SpeedButton9 = new QToolButton(this);
    SpeedButton9->setObjectName(QStringLiteral("SpeedButton9"));
    SpeedButton9->setText(QStringLiteral(OSZIBEL_HOMEPAGE));
    SpeedButton9->setGeometry(0, 320, ColumnWidth, 25);
    SpeedButton9->setFocusPolicy(Qt::TabFocus);

    Button1 = new QPushButton(QStringLiteral("A&udio speichern"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(0, 208, ColumnWidth, 25);

    for (const BevelRow &row : Bevels) {
        auto *bevel = new QFrame(this);
        bevel->setObjectName(QString::fromLatin1(row.name));
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Raised);
        bevel->setGeometry(0, row.y, ColumnWidth, 2);
        this->*row.bevel = bevel;
    }
}

void TForm1::buildPanels()
{
    for (const Panel &panel : Panels) {
        auto *groupBox = new QGroupBox(QString::fromUtf8(panel.caption), this);
        groupBox->setObjectName(qtName(panel.name));
        groupBox->setGeometry(SharedPlaceX, 0, SharedPlaceWidth, panel.height);
        groupBox->hide();
        this->*panel.groupBox = groupBox;

        for (const PanelField *field : topToBottom(panel)) {
            if (const auto *member = std::get_if<CheckBoxMember>(&field->control)) {
                auto *box = new QCheckBox(QString::fromUtf8(field->text), groupBox);
                box->setObjectName(qtName(field->name));
                box->setGeometry(CheckBoxX, field->y, CheckBoxWidth, CheckBoxHeight);
                box->setVisible(!field->hidden);
                this->*(*member) = box;
                continue;
            }
            const QString labelText = QString::fromUtf8(field->label.text);
            auto *value = new QLineEdit(QString::fromUtf8(field->text), groupBox);
            value->setObjectName(qtName(field->name));
            value->setGeometry(ValueX, field->y, ValueWidth, FieldHeight);
            // What a screen reader says for the field: its label, not "edit field".
            value->setAccessibleName(labelText);
            this->*std::get<EditMember>(field->control) = value;

            auto *label = new QLineEdit(labelText, groupBox);
            label->setObjectName(qtName(field->label.name));
            label->setGeometry(LabelX, field->y, panel.labelWidth, FieldHeight);
            label->setReadOnly(true);
            // A label: nothing to do there for the keyboard.
            label->setFocusPolicy(Qt::NoFocus);
            paintButtonFace(label);
            this->*field->label.member = label;
        }
    }
}

void TForm1::buildMemo()
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(SharedPlaceX, 0, SharedPlaceWidth, MemoHeight);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paintButtonFace(Memo1);
    QStringList lines;
    for (const char *line : InstructionLines)
        lines.append(QString::fromUtf8(line));
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->hide();
}

// Automatic sizing: the client area reaches exactly to the bottom edge of the visible
// controls and to their right edge, but no less wide than the caption needs; the user cannot
// resize it.
void TForm1::fitToContents()
{
    QRect extent;
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child != Memo1 && child->isVisibleTo(this))
            extent |= child->geometry();
    }
    // The instructions are the tallest thing the window shows. On a screen too low for them
    // (a laptop's at twice the size) they scroll in a shorter memo, never shorter than the
    // column beside it, rather than push the window's bottom off the screen.
    if (Memo1->isVisibleTo(this)) {
        int height = MemoHeight;
        if (const std::optional<QSize> room = roomOnScreen())
            height = std::min(MemoHeight, std::max(room->height(), extent.bottom() + 1));
        Memo1->resize(SharedPlaceWidth, height);
        extent |= Memo1->geometry();
    }
    setFixedSize(std::max(extent.right() + 1, MinimumWidth), extent.bottom() + 1);
    // Grown downwards by a taller panel, it may reach past the bottom of a small screen.
    keepOnScreen();
}

} // namespace oszibel

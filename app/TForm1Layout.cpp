// The control window as designed: positions, sizes, captions and initial texts.

#include "TForm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <array>

namespace oszibel {

namespace {

constexpr int ColumnWidth = 113;
constexpr int SharedPlaceX = 120;
constexpr int SharedPlaceWidth = 217;

struct ButtonRow
{
    QToolButton *TForm1::*button;
    const char *name;
    int y;
    int height;
    const char *caption;
};

// The command column's speed buttons; the home-page button's caption is its address.
const std::array<ButtonRow, 8> SpeedButtons = {{
    {&TForm1::SpeedButton3, "SpeedButton3", 24, 33, "Bild"},
    {&TForm1::SpeedButton7, "SpeedButton7", 24, 33, "Bildgenerierung"},
    {&TForm1::SpeedButton8, "SpeedButton8", 64, 33, "Audio"},
    {&TForm1::SpeedButton4, "SpeedButton4", 112, 25, "Werte speichern"},
    {&TForm1::SpeedButton6, "SpeedButton6", 144, 25, "Werte laden"},
    {&TForm1::SpeedButton5, "SpeedButton5", 176, 25, "Bild speichern"},
    {&TForm1::SpeedButton2, "SpeedButton2", 248, 25, "Reset"},
    {&TForm1::SpeedButton1, "SpeedButton1", 280, 25, "Exit"},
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

// One row of a panel: the value field the user edits and the read-only label beside it.
// A null initial text stands for the author notice of the comment fields.
struct PanelRow
{
    QLineEdit *TForm1::*value;
    const char *valueName;
    const char *initialText;
    QLineEdit *TForm1::*label;
    const char *labelName;
    const char *labelText;
};

struct CheckBoxRow
{
    QCheckBox *TForm1::*box;
    const char *name;
    const char *caption;
    bool visible;
};

struct Panel
{
    QGroupBox *TForm1::*groupBox;
    const char *name;
    const char *caption;
    int height;
    int labelWidth;
    const PanelRow *rows;
    std::size_t rowCount;
    std::array<CheckBoxRow, 2> checkBoxes; // "antialyzing", then the hidden "Fade"
};

const PanelRow LissajouRows[] = {
    {&TForm1::Edit32, "Edit32", "1000", &TForm1::Edit19, "Edit19", "Loops"},
    {&TForm1::Edit33, "Edit33", "1", &TForm1::Edit20, "Edit20", "Steps"},
    {&TForm1::Edit34, "Edit34", "100", &TForm1::Edit21, "Edit21", "Amplitude 1"},
    {&TForm1::Edit35, "Edit35", "100", &TForm1::Edit22, "Edit22", "Amplitude 2"},
    {&TForm1::Edit36, "Edit36", "1", &TForm1::Edit23, "Edit23", "Frequenz 1"},
    {&TForm1::Edit37, "Edit37", "1", &TForm1::Edit24, "Edit24", "Frequenz 2"},
    {&TForm1::Edit38, "Edit38", "0", &TForm1::Edit25, "Edit25", "Phase 1"},
    {&TForm1::Edit39, "Edit39", "0", &TForm1::Edit26, "Edit26", "Phase 2"},
    {&TForm1::Edit40, "Edit40", "1", &TForm1::Edit27, "Edit27", "Fade 1"},
    {&TForm1::Edit41, "Edit41", "1", &TForm1::Edit28, "Edit28", "Fade 2"},
    {&TForm1::Edit42, "Edit42", "1", &TForm1::Edit29, "Edit29", "Stifbreite"},
    {&TForm1::Edit43, "Edit43", "clBlack", &TForm1::Edit30, "Edit30", "Farbe"},
    {&TForm1::Edit44, "Edit44", nullptr, &TForm1::Edit31, "Edit31", "Kommentare"},
};

const PanelRow SinusRows[] = {
    {&TForm1::Edit2, "Edit2", "1000", &TForm1::Edit1, "Edit1", "Loops"},
    {&TForm1::Edit8, "Edit8", "1", &TForm1::Edit3, "Edit3", "Steps"},
    {&TForm1::Edit9, "Edit9", "100", &TForm1::Edit4, "Edit4", "Amplitude"},
    {&TForm1::Edit10, "Edit10", "1", &TForm1::Edit5, "Edit5", "Frequenz"},
    {&TForm1::Edit11, "Edit11", "0", &TForm1::Edit6, "Edit6", "Phase"},
    {&TForm1::Edit12, "Edit12", "1", &TForm1::Edit15, "Edit15", "Fade"},
    {&TForm1::Edit16, "Edit16", "1", &TForm1::Edit13, "Edit13", "Stiftbreite"},
    {&TForm1::Edit17, "Edit17", "clBlack", &TForm1::Edit14, "Edit14", "Farbe"},
    {&TForm1::Edit18, "Edit18", nullptr, &TForm1::Edit7, "Edit7", "Kommentare"},
};

const PanelRow ModulierterSinusRows[] = {
    {&TForm1::Edit45, "Edit45", "10000", &TForm1::Edit46, "Edit46", "Loops"},
    {&TForm1::Edit59, "Edit59", "1", &TForm1::Edit47, "Edit47", "Steps"},
    {&TForm1::Edit60, "Edit60", "100", &TForm1::Edit48, "Edit48", "Trägeramplitude"},
    {&TForm1::Edit49, "Edit49", "100", &TForm1::Edit53, "Edit53", "Modulationsamplitude"},
    {&TForm1::Edit62, "Edit62", "50", &TForm1::Edit50, "Edit50", "Trägerfrequnez"},
    {&TForm1::Edit63, "Edit63", "10", &TForm1::Edit51, "Edit51", "X - Streckung"},
    {&TForm1::Edit64, "Edit64", "0", &TForm1::Edit52, "Edit52", "Phase1"},
    {&TForm1::Edit55, "Edit55", "0", &TForm1::Edit61, "Edit61", "Phase2"},
    {&TForm1::Edit66, "Edit66", "1", &TForm1::Edit54, "Edit54", "Fade"},
    {&TForm1::Edit68, "Edit68", "1", &TForm1::Edit56, "Edit56", "Stiftbreite"},
    {&TForm1::Edit69, "Edit69", "clBlack", &TForm1::Edit57, "Edit57", "Farbe"},
    {&TForm1::Edit70, "Edit70", nullptr, &TForm1::Edit58, "Edit58", "Kommentare"},
};

const std::array<Panel, 3> Panels = {{
    {&TForm1::GroupBox1,
     "GroupBox1",
     "Lissajou Eingaben",
     353,
     81,
     LissajouRows,
     std::size(LissajouRows),
     {{{&TForm1::CheckBox4, "CheckBox4", "antialyzing", true},
       {&TForm1::CheckBox6, "CheckBox6", "Fade", false}}}},
    {&TForm1::GroupBox2,
     "GroupBox2",
     "Sinus Eingaben",
     257,
     80,
     SinusRows,
     std::size(SinusRows),
     {{{&TForm1::CheckBox2, "CheckBox2", "antialyzing", true},
       {&TForm1::CheckBox1, "CheckBox1", "Fade", false}}}},
    {&TForm1::GroupBox3,
     "GroupBox3",
     "modulierter Sinus Eingaben",
     329,
     81,
     ModulierterSinusRows,
     std::size(ModulierterSinusRows),
     {{{&TForm1::CheckBox7, "CheckBox7", "antialyzing", true},
       {&TForm1::CheckBox8, "CheckBox8", "Fade", false}}}},
}};

constexpr int FirstRowY = 16;
constexpr int RowPitch = 24;
constexpr int FieldHeight = 21;
constexpr int ValueX = 8;
constexpr int ValueWidth = 121;
constexpr int LabelX = 128;
constexpr int CheckBoxX = 112;
constexpr int CheckBoxWidth = 97;
constexpr int CheckBoxHeight = 17;
constexpr int CheckBoxPitch = 16;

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
        button->setGeometry(0, row.y, ColumnWidth, row.height);
        // Speed buttons act on the mouse and never take the keyboard focus.
        button->setFocusPolicy(Qt::NoFocus);
        this->*row.button = button;
    }
    SpeedButton7->hide();

    SpeedButton9 = new QToolButton(this);
    SpeedButton9->setObjectName(QStringLiteral("SpeedButton9"));
    SpeedButton9->setText(QStringLiteral(OSZIBEL_HOMEPAGE));
    SpeedButton9->setGeometry(0, 320, ColumnWidth, 25);
    SpeedButton9->setFocusPolicy(Qt::NoFocus);

    Button1 = new QPushButton(QStringLiteral("Audio speichern"), this);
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
        groupBox->setObjectName(QString::fromLatin1(panel.name));
        groupBox->setGeometry(SharedPlaceX, 0, SharedPlaceWidth, panel.height);
        groupBox->hide();
        this->*panel.groupBox = groupBox;

        int y = FirstRowY;
        for (std::size_t i = 0; i < panel.rowCount; ++i, y += RowPitch) {
            const PanelRow &row = panel.rows[i];
            auto *value = new QLineEdit(groupBox);
            value->setObjectName(QString::fromLatin1(row.valueName));
            value->setGeometry(ValueX, y, ValueWidth, FieldHeight);
            value->setText(row.initialText != nullptr ? QString::fromUtf8(row.initialText)
                                                      : QString::fromUtf8(AuthorNotice));
            this->*row.value = value;

            auto *label = new QLineEdit(QString::fromUtf8(row.labelText), groupBox);
            label->setObjectName(QString::fromLatin1(row.labelName));
            label->setGeometry(LabelX, y, panel.labelWidth, FieldHeight);
            label->setReadOnly(true);
            paintButtonFace(label);
            this->*row.label = label;
        }
        for (const CheckBoxRow &row : panel.checkBoxes) {
            auto *box = new QCheckBox(QString::fromUtf8(row.caption), groupBox);
            box->setObjectName(QString::fromLatin1(row.name));
            box->setGeometry(CheckBoxX, y, CheckBoxWidth, CheckBoxHeight);
            box->setVisible(row.visible);
            this->*row.box = box;
            y += CheckBoxPitch;
        }
    }
}

void TForm1::buildMemo()
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(SharedPlaceX, 0, SharedPlaceWidth, 377);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paintButtonFace(Memo1);
    QStringList lines;
    for (const char *line : InstructionLines)
        lines.append(QString::fromUtf8(line));
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->hide();
}

// Automatic sizing: the client area reaches exactly to the right and bottom edges of the
// visible controls, and the user cannot resize it.
void TForm1::fitToContents()
{
    QRect extent;
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisibleTo(this))
            extent |= child->geometry();
    }
    setFixedSize(extent.right() + 1, extent.bottom() + 1);
}

} // namespace oszibel

#include "app/TForm1.h"

#include "app/CurveSession.h"
#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "app/TForm6.h"
#include "curve/CurveKind.h"
#include "platform/qt/EventEdge.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include <array>
#include <initializer_list>
#include <utility>

namespace oszibel {

namespace {

const QString ValueFileFilter = QStringLiteral("Oszibel File|*.osz|Alle Dateien|*.*");

struct PictureFileType
{
    const char *name;
    const char *pattern;
};

// What "Bild speichern" offers, each a format of its own that the picture is written in.
// PNG, SVG and PDF come first: lossless, sharp at any size, ready to print. Windows metafiles
// are not offered, since they cannot be written here. Films show the picture window's curve
// building up. A new kind of file is one more row.
constexpr PictureFileType FirstPictureTypes[] = {
    {"PNG-Bild (*.png)", "*.png"},
    {"SVG-Vektorbild (*.svg)", "*.svg"},
    {"PDF-Dokument (*.pdf)", "*.pdf"},
};
constexpr PictureFileType MorePictureTypes[] = {
    {"JPEG Image File (*.jpg)", "*.jpg"}, {"JPEG Image File (*.jpeg)", "*.jpeg"},
    {"Bitmaps (*.bmp)", "*.bmp"},         {"Icons (*.ico)", "*.ico"},
    {"GIF-Film (*.gif)", "*.gif"},        {"MP4-Film (*.mp4)", "*.mp4"},
    {"WebM-Film (*.webm)", "*.webm"},
};

// The first types, then an entry for all of them, the others and every file, as the dialog
// lists them.
QString pictureFilter()
{
    QStringList entries;
    QStringList all;
    const auto add = [&](const PictureFileType &type) {
        entries.append(QString::fromUtf8(type.name) + QLatin1Char('|')
                       + QString::fromUtf8(type.pattern));
        all.append(QString::fromUtf8(type.pattern));
    };
    for (const PictureFileType &type : FirstPictureTypes)
        add(type);
    const qsizetype allAt = entries.size();
    for (const PictureFileType &type : MorePictureTypes)
        add(type);
    const QString patterns = all.join(QLatin1Char(';'));
    entries.insert(allAt, QStringLiteral("All (") + patterns + QStringLiteral(")|") + patterns);
    entries.append(QStringLiteral("Alle Dateien|*.*"));
    return entries.join(QLatin1Char('|'));
}

// Which control of the shared place each selector text shows; any other text changes
// nothing.
struct SharedPlaceRow
{
    std::string_view selectorText;
    bool memo;
    bool lissajou;
    bool sinus;
    bool modulierterSinus;
};

constexpr std::array<SharedPlaceRow, 5> SharedPlace = {{
    {PromptText, false, false, false, false},
    {InstructionsText, true, false, false, false},
    {LissajouText, false, true, false, false},
    {SinusText, false, false, true, false},
    {ModulierterSinusText, false, false, false, true},
}};

} // namespace

TForm1::TForm1(CurveSession &session_)
    : Form(session_.dialogs)
    , SaveDialog1(session_.dialogs, Dialogs::FileMode::Save, ValueFileFilter)
    , OpenDialog1(session_.dialogs, Dialogs::FileMode::Open, ValueFileFilter)
    , SavePictureDialog1(session_.dialogs, Dialogs::FileMode::SavePicture, pictureFilter())
    , ColorDialog1(session_.dialogs)
    , session(session_)
    , parameters(session_.parameters)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Oszibel " OSZIBEL_VERSION " Final ")
                   + QString::fromUtf8(AuthorNotice));
    QFont designFont(QStringLiteral("MS Sans Serif"));
    designFont.setStyleHint(QFont::SansSerif);
    designFont.setPointSize(8);
    setFont(designFont);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // A fixed dialog frame: a close button, nothing to minimise, maximise or resize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    buildLayout();
    connectSelector();
    connectFields();
    connectCommands();
    finishLayout();
    FormCreate();
}

TForm1::~TForm1()
{
    // The base class hides the window on its way out, which moves the focus out of a field
    // and reports the end of an edit to handlers of a TForm1 that no longer exists.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

void TForm1::setShownWindows(const ShownWindows &windows)
{
    m_windows = windows;
    for (Form *window : std::initializer_list<Form *> {
             windows.graph, windows.audio, windows.picture, windows.audioExport, windows.scope}) {
        if (window != nullptr)
            window->setPlacementAnchor(this);
    }
}

void TForm1::FormCreate()
{
    parameters.X = 0;
    parameters.Y = 0;
    parameters.KindChanged = true;
}

QString TForm1::selectorText() const
{
    return session.selectorText;
}

void TForm1::setSelectorTextWithoutChange(const QString &text)
{
    ComboBox1->setEditText(text);
}

void TForm1::ComboBox1Change()
{
    session.selectorText = ComboBox1->currentText();
    parameters.KindChanged = true;
    showPlaceFor(selectorText());
    publishLiveSet();
}

void TForm1::showPlaceFor(const QString &selector)
{
    const std::string text = selector.toStdString();
    for (const SharedPlaceRow &row : SharedPlace) {
        if (text == row.selectorText) {
            Memo1->setVisible(row.memo);
            GroupBox1->setVisible(row.lissajou);
            GroupBox2->setVisible(row.sinus);
            GroupBox3->setVisible(row.modulierterSinus);
            fitToContents();
            return;
        }
    }
}

void TForm1::connectSelector()
{
    // When editing ends (focus leaves, Enter) with a text that equals an item, QComboBox
    // makes that item current and reports it as activated, although the user picked nothing
    // and the text did not change. Connecting before and after the combo box's own slot
    // marks that stretch, so that only real picks run the handler.
    auto *edit = new QLineEdit;
    connect(edit, &QLineEdit::editingFinished, this, [this] { m_selectorFinishingEdit = true; });
    ComboBox1->setLineEdit(edit);
    connect(edit, &QLineEdit::editingFinished, this, [this] { m_selectorFinishingEdit = false; });
    // Every change of the text reaches the other windows, whether typed, completed, picked or
    // set by a command. The line edit reports a typed change to us before it reports the new
    // text, and our completion changes the text again meanwhile: the text is read as it is
    // now, and ComboBox1Change reads it too.
    connect(ComboBox1, &QComboBox::editTextChanged, this,
            [this] { session.selectorText = ComboBox1->currentText(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] {
        if (!m_selectorFinishingEdit)
            runEvent(dialogs(), [this] { ComboBox1Change(); });
    });

    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(
        {QString::fromUtf8(InstructionsText.data(), InstructionsText.size()),
         QString::fromUtf8(LissajouText.data(), LissajouText.size()),
         QString::fromUtf8(SinusText.data(), SinusText.size()),
         QString::fromUtf8(ModulierterSinusText.data(), ModulierterSinusText.size())});
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString::fromUtf8(PromptText.data(), PromptText.size()));

    // Qt's completer pops up a list and replaces the typed letters; the selector instead
    // completes inline and keeps them (selectorTextEdited).
    edit->setCompleter(nullptr);
    // Keys reach the line edit through the combo box, which holds the focus.
    ComboBox1->installEventFilter(this);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, &TForm1::selectorTextEdited);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ComboBox1 || watched == ComboBox1->lineEdit())
        && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        m_selectorKeyDeletes = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    }
    return Form::eventFilter(watched, event);
}

// Inline completion: when the typed text begins an item (regardless of case), the rest of
// that item is appended and selected, the typed letters staying as typed, so that "s"
// becomes "sinus", which names no kind. Deleting completes nothing.
void TForm1::selectorTextEdited(const QString &text)
{
    QLineEdit *edit = ComboBox1->lineEdit();
    const bool deleting = m_selectorKeyDeletes;
    m_selectorKeyDeletes = false;
    if (!deleting && !text.isEmpty() && edit->cursorPosition() == text.size()) {
        for (int i = 0; i < ComboBox1->count(); ++i) {
            const QString item = ComboBox1->itemText(i);
            if (item.size() > text.size() && item.startsWith(text, Qt::CaseInsensitive)) {
                edit->setText(text + item.mid(text.size()));
                edit->setSelection(static_cast<int>(text.size()),
                                   static_cast<int>(item.size() - text.size()));
                break;
            }
        }
    }
    runEvent(dialogs(), [this] { ComboBox1Change(); });
}

void TForm1::connectCommands()
{
    const std::array<std::pair<QAbstractButton *, void (TForm1::*)()>, 11> commands = {{
        {SpeedButton1, &TForm1::SpeedButton1Click},
        {SpeedButton2, &TForm1::SpeedButton2Click},
        {SpeedButton3, &TForm1::SpeedButton3Click},
        {SpeedButton4, &TForm1::SpeedButton4Click},
        {SpeedButton5, &TForm1::SpeedButton5Click},
        {SpeedButton6, &TForm1::SpeedButton6Click},
        {SpeedButton7, &TForm1::SpeedButton7Click},
        {SpeedButton8, &TForm1::SpeedButton8Click},
        {SpeedButton9, &TForm1::SpeedButton9Click},
        {SpeedButton10, &TForm1::SpeedButton10Click},
        {Button1, &TForm1::Button1Click},
    }};
    for (const auto &[button, handler] : commands) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler = handler] { runEvent(dialogs(), [&] { (this->*handler)(); }); });
    }

    // The keys that Linux desktops use for saving, opening and quitting, beside the Alt keys
    // of the captions; the button's tip names them.
    const std::array<std::pair<QKeyCombination, QAbstractButton *>, 3> desktopKeys = {{
        {Qt::CTRL | Qt::Key_S, SpeedButton4},
        {Qt::CTRL | Qt::Key_O, SpeedButton6},
        {Qt::CTRL | Qt::Key_Q, SpeedButton1},
    }};
    for (const auto &[key, button] : desktopKeys) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        button->setToolTip(QKeySequence(key).toString(QKeySequence::NativeText));
    }
}

void TForm1::SpeedButton1Click()
{
    close();
}

void TForm1::SpeedButton9Click()
{
    session.dialogs.openWebAddress(QStringLiteral(OSZIBEL_HOMEPAGE));
}

// The control window is the main window: closing it, by "Exit" or the frame, ends the
// program and with it every other window.
void TForm1::closeEvent(QCloseEvent *event)
{
    event->accept();
    QCoreApplication::quit();
}

} // namespace oszibel

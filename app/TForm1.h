#pragma once

// The control window, the program's main window. Who does what:
//   TForm1.cpp          construction and wiring, the selector (ComboBox1Change and its
//                       inline completion), automatic sizing, "Exit" and the home page;
//   TForm1Panels.cpp    the three parameter panels as tables, one row per field: its control,
//                       label, position, initial and "Reset" texts, parameter and conversion,
//                       and its place in the refresh; the files below walk these rows;
//   TForm1Layout.cpp    the designed geometry and initial texts: the command column as
//                       tables, the panels from their rows;
//   TForm1Fields.cpp    the one field handler that every row runs, known to observers by the
//                       row's handler name ("Edit32Change"), and the helpers through which
//                       our own code changes a field (running its handler);
//   TForm1Commands.cpp  "Reset", RefreshParameters and the five launch commands;
//   TForm1ValueFiles.cpp, TForm1PictureSaving.cpp  "Werte speichern"/"Werte laden" and
//                       "Bild speichern".
// The window computes nothing itself: the parameter set, its conversions and the curve kind
// live in the curve library, the work in the five other windows, which Program hands it. What
// the windows share, this one included, is the CurveSession; this window keeps the selector's
// text there up to date.

#include "app/LiveSets.h"
#include "platform/qt/ColorDialog.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/Form.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace oszibel {

class CurveSession;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
struct CurveParameters;
struct Panel;
struct PanelField;

// The application title: the caption of the standard error box.
inline constexpr char ApplicationTitle[] = "Oszibel 3.5.0.0 final (c) Oszibel-Autoren";
// The author notice of the comment fields.
inline constexpr char AuthorNotice[] = "(c) Oszibel-Autoren";

class TForm1 : public Form
{
public:
    // The windows that the commands show and whose pictures "Bild speichern" saves.
    struct ShownWindows
    {
        TForm2 *graph = nullptr;
        TForm3 *audio = nullptr;
        TForm4 *picture = nullptr;
        TForm5 *audioExport = nullptr;
        TForm6 *scope = nullptr;
    };

    explicit TForm1(CurveSession &session);
    ~TForm1() override;

    // The other windows exist only after this one: they are handed over once they do, and
    // open on this window's screen from then on.
    void setShownWindows(const ShownWindows &windows);

    void FormCreate();

    // The selector's current text, which names the curve kind wherever one is needed.
    QString selectorText() const;
    // Sets the selector's text as a value file does: no handler runs, no panel changes.
    void setSelectorTextWithoutChange(const QString &text);

    void ComboBox1Change();

    // Brings the parameter set up to date from the selected panel; a field that does not
    // convert ends it with ConversionError and leaves KindChanged as it was.
    void RefreshParameters();

    // Commands.
    void SpeedButton1Click(); // "Exit"
    void SpeedButton2Click(); // "Reset"
    void SpeedButton3Click(); // "Bild"
    void SpeedButton4Click(); // "Werte speichern"
    void SpeedButton5Click(); // "Bild speichern"
    void SpeedButton6Click(); // "Werte laden"
    void SpeedButton7Click(); // "Bildgenerierung"
    void SpeedButton8Click(); // "Audio"
    void SpeedButton9Click(); // home page
    void SpeedButton10Click(); // "Oszilloskop"
    void Button1Click(); // "Audio speichern"

    // "Werte laden" with a name given instead of one chosen in the dialog, as for a value file
    // the program is started with: the refresh, then the load of that name, which the dialog
    // then offers as if it had been chosen there. The name is the file's path in the system's
    // own bytes, whatever they are, so that any file that exists can be opened.
    void openValueFile(const std::string &localName);

    // Runs the change handler of a panel's value field or check box, as a change of the control
    // does and as the refresh does; it throws ConversionError for a text that does not convert.
    // Comment fields and labels have no handler: nothing runs for them.
    void runFieldHandler(QLineEdit *TForm1::*field);
    void runFieldHandler(QCheckBox *TForm1::*box);

    // The set that the next command would take from the fields, if the fields give one; the
    // live windows are told of it at every change (CurveSession::live).
    std::optional<LiveSet> liveSet() const;

    // Told the name of every field handler as it starts, however it was called; for tests
    // that follow the order in which a refresh or a reset reads the fields.
    void setFieldHandlerObserver(std::function<void(std::string_view handler)> observer);

    // Components, named as designed.
    QComboBox *ComboBox1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QToolButton *SpeedButton7 = nullptr;
    QToolButton *SpeedButton8 = nullptr;
    QToolButton *SpeedButton9 = nullptr;
    QToolButton *SpeedButton10 = nullptr;
    QPushButton *Button1 = nullptr;
    QFrame *Bevel1 = nullptr;
    QFrame *Bevel2 = nullptr;
    QFrame *Bevel3 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QGroupBox *GroupBox1 = nullptr; // "Lissajou Eingaben"
    QGroupBox *GroupBox2 = nullptr; // "Sinus Eingaben"
    QGroupBox *GroupBox3 = nullptr; // "modulierter Sinus Eingaben"

    // "Sinus" panel.
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit9 = nullptr;
    QLineEdit *Edit10 = nullptr;
    QLineEdit *Edit11 = nullptr;
    QLineEdit *Edit12 = nullptr;
    QLineEdit *Edit13 = nullptr;
    QLineEdit *Edit14 = nullptr;
    QLineEdit *Edit15 = nullptr;
    QLineEdit *Edit16 = nullptr;
    QLineEdit *Edit17 = nullptr;
    QLineEdit *Edit18 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;

    // "Lissajou" panel.
    QLineEdit *Edit19 = nullptr;
    QLineEdit *Edit20 = nullptr;
    QLineEdit *Edit21 = nullptr;
    QLineEdit *Edit22 = nullptr;
    QLineEdit *Edit23 = nullptr;
    QLineEdit *Edit24 = nullptr;
    QLineEdit *Edit25 = nullptr;
    QLineEdit *Edit26 = nullptr;
    QLineEdit *Edit27 = nullptr;
    QLineEdit *Edit28 = nullptr;
    QLineEdit *Edit29 = nullptr;
    QLineEdit *Edit30 = nullptr;
    QLineEdit *Edit31 = nullptr;
    QLineEdit *Edit32 = nullptr;
    QLineEdit *Edit33 = nullptr;
    QLineEdit *Edit34 = nullptr;
    QLineEdit *Edit35 = nullptr;
    QLineEdit *Edit36 = nullptr;
    QLineEdit *Edit37 = nullptr;
    QLineEdit *Edit38 = nullptr;
    QLineEdit *Edit39 = nullptr;
    QLineEdit *Edit40 = nullptr;
    QLineEdit *Edit41 = nullptr;
    QLineEdit *Edit42 = nullptr;
    QLineEdit *Edit43 = nullptr;
    QLineEdit *Edit44 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QCheckBox *CheckBox6 = nullptr;

    // "modulierter Sinus" panel (there is no Edit65 or Edit67).
    QLineEdit *Edit45 = nullptr;
    QLineEdit *Edit46 = nullptr;
    QLineEdit *Edit47 = nullptr;
    QLineEdit *Edit48 = nullptr;
    QLineEdit *Edit49 = nullptr;
    QLineEdit *Edit50 = nullptr;
    QLineEdit *Edit51 = nullptr;
    QLineEdit *Edit52 = nullptr;
    QLineEdit *Edit53 = nullptr;
    QLineEdit *Edit54 = nullptr;
    QLineEdit *Edit55 = nullptr;
    QLineEdit *Edit56 = nullptr;
    QLineEdit *Edit57 = nullptr;
    QLineEdit *Edit58 = nullptr;
    QLineEdit *Edit59 = nullptr;
    QLineEdit *Edit60 = nullptr;
    QLineEdit *Edit61 = nullptr;
    QLineEdit *Edit62 = nullptr;
    QLineEdit *Edit63 = nullptr;
    QLineEdit *Edit64 = nullptr;
    QLineEdit *Edit66 = nullptr;
    QLineEdit *Edit68 = nullptr;
    QLineEdit *Edit69 = nullptr;
    QLineEdit *Edit70 = nullptr;
    QCheckBox *CheckBox7 = nullptr;
    QCheckBox *CheckBox8 = nullptr;

    // Dialog components.
    FileDialog SaveDialog1;
    FileDialog OpenDialog1;
    FileDialog SavePictureDialog1;
    ColorDialog ColorDialog1;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Layout (TForm1Layout.cpp).
    void buildLayout();
    void buildCommandColumn();
    void buildPanels();
    void buildMemo();
    void finishLayout();
    void buildTabChain();
    void fitToContents();

    // Wiring (TForm1.cpp).
    void connectCommands();
    void connectSelector();
    void selectorTextEdited(const QString &text);
    // Shows the panel or the instructions that a selector text stands for.
    void showPlaceFor(const QString &selector);

    // Fields (TForm1Fields.cpp).
    void connectFields();
    void runFieldHandler(const PanelField &field);
    // A field's conversion into a parameter of the given set; ConversionError when its text
    // does not convert.
    void readField(const PanelField &field, CurveParameters &target) const;
    void publishLiveSet();
    // Our own changes of a field: nothing happens for the text or state it already has,
    // otherwise the new one is set and the field's handler runs at once, in our call stack.
    void setFieldText(const PanelField &field, const QString &text);
    void setCheckState(const PanelField &box, bool checked);

    // Value files (TForm1ValueFiles.cpp).
    void loadValueFile(const std::string &localName);
    // The panel's fields and boxes show the parameter set as it is, without their handlers.
    void showParametersIn(const Panel &panel);

    // Commands (TForm1Commands.cpp).
    void launch(Form &target, Form::WhenVisible whenVisible = Form::WhenVisible::WorkAgain);
    void resetRunningValues();

    CurveSession &session;
    CurveParameters &parameters;
    ShownWindows m_windows;
    std::function<void(std::string_view)> m_fieldHandlerObserver;
    // The user's last key in the selector deleted text: no completion for that change.
    bool m_selectorKeyDeletes = false;
    // Set while the selector's own end-of-editing processing runs (see connectSelector).
    bool m_selectorFinishingEdit = false;
};

} // namespace oszibel

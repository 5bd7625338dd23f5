#pragma once

// The control window's three parameter panels as data, one row per field. The layout, the
// field handlers, "Reset" and the refresh all walk these rows: a field is added or changed in
// its row and nowhere else.

#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace oszibel {

class TForm1;

using EditMember = QLineEdit *TForm1::*;
using CheckBoxMember = QCheckBox *TForm1::*;

using IntegerParameter = std::int32_t CurveParameters::*;
using FloatParameter = double CurveParameters::*;
using ColourParameter = Color CurveParameters::*;
using FlagParameter = bool CurveParameters::*;

// The parameter a field writes; its type decides how the field's text converts (a colour field
// also asks for a colour). Comment fields write none and have no handler.
using FieldParameter = std::variant<std::monostate, IntegerParameter, FloatParameter,
                                    ColourParameter, FlagParameter>;

// Texts that every panel shows: the pen colour each starts and resets with, which is also the
// one text a colour field takes without asking for a colour, and the fading and smoothing
// check boxes' captions (the fading one also labels a field).
inline constexpr std::string_view BlackColourText = "clBlack";
inline constexpr std::string_view FadeText = "Fade";
inline constexpr std::string_view AntialiasText = "antialyzing";

// The read-only field beside a value field that names it.
struct FieldLabel
{
    EditMember member = nullptr;
    std::string_view name;
    std::string_view text;
};

struct PanelField
{
    std::variant<EditMember, CheckBoxMember> control;
    std::string_view name; // the object name; the handler is named after it and its event
    int y = 0; // in the panel
    std::string_view text; // a value field's initial text, a check box's caption
    std::string_view resetText = {}; // what "Reset" writes; it unchecks every check box
    FieldLabel label = {}; // value fields only
    bool hidden = false;
    FieldParameter parameter = {};
    // The field's place when the refresh re-reads the whole panel, from 1; 0: never re-read.
    int refreshStep = 0;
};

struct Panel
{
    CurveKind kind;
    QGroupBox *TForm1::*groupBox;
    std::string_view name;
    std::string_view caption;
    int height;
    int labelWidth;
    // In the order in which "Reset" sets them.
    std::span<const PanelField> fields;
};

// GroupBox1 to GroupBox3: "Lissajou", "Sinus", "modulierter Sinus".
extern const std::array<Panel, 3> Panels;

// The panel of a curve kind; none for CurveKind::None.
const Panel *panelFor(CurveKind kind);

// The fields as the window shows them from top to bottom, which is also the order in which
// they are created and so the keyboard's tab order.
std::vector<const PanelField *> topToBottom(const Panel &panel);
// The fields that the refresh re-reads after a change of kind, in that order.
std::vector<const PanelField *> refreshOrder(const Panel &panel);
// The field that feeds Loops, which the refresh re-reads every time: the windows halve Loops
// while they compute.
const PanelField &loopsField(const Panel &panel);

bool hasHandler(const PanelField &field);
// As the form designer names handlers: "Edit32Change", "CheckBox4Click".
std::string handlerName(const PanelField &field);

} // namespace oszibel

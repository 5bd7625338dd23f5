/*
 * Holds the rows of the three parameter panels and answers questions about them for the form's
 * layout, field handlers and refresh. Small constexpr builders turn each line of a table into a
 * PanelField, and Panels ties a table to its curve kind, group box and size. The order of the rows
 * is the "Reset" order, while screen order and refresh order are sorted out of the same rows by y
 * and by refreshStep. Lookups hand out pointers and references into these static tables, so
 * callers such as connectFields may keep them in lambdas for as long as the program runs.
 */
#include "app/TForm1Panels.h"

#include "app/TForm1.h"

#include <algorithm>
#include <stdexcept>

namespace oszibel {

namespace {

// Parameter is fixed by the three aliases below rather than deduced, so a double member passed to
// integerField does not compile. It also picks the variant alternative that readField later tests
// to choose the conversion.
template<typename Parameter>
constexpr PanelField valueField(EditMember field, std::string_view name, int y, FieldLabel label,
                                std::string_view initialText, std::string_view resetText,
                                Parameter parameter, int refreshStep)
{
    // Designated initialisers must follow the order in which PanelField declares its members. The
    // skipped hidden stays false, so value fields are always shown.
    return {.control = field,
            .name = name,
            .y = y,
            .text = initialText,
            .resetText = resetText,
            .label = label,
            .parameter = parameter,
            .refreshStep = refreshStep};
}

// The builder names the conversion; the parameter's type has to suit it.
constexpr auto integerField = valueField<IntegerParameter>;
constexpr auto floatField = valueField<FloatParameter>;
// Such a row gets no knob in connectFields, and its handler opens the colour dialog for any text
// but BlackColourText.
constexpr auto colourField = valueField<ColourParameter>;

// Free text for the user's notes, saved in value files; it starts and resets as the notice.
constexpr PanelField commentField(EditMember field, std::string_view name, int y, FieldLabel label)
{
    // With parameter and refreshStep left at their defaults, monostate and 0, hasHandler is false
    // and refreshOrder passes the row over.
    return {.control = field,
            .name = name,
            .y = y,
            .text = AuthorNotice,
            .resetText = AuthorNotice,
            .label = label};
}

// A hidden box is still created, and its refresh step still counts: its unchecked state is read
// into FadeOn like that of a visible one.
constexpr PanelField checkBox(CheckBoxMember box, std::string_view name, int y,
                              std::string_view caption, bool hidden, FlagParameter parameter,
                              int refreshStep)
{
    // resetText and label stay empty, because buildPanels uses text as the caption and creates no
    // label field for a check box.
    return {.control = box,
            .name = name,
            .y = y,
            .text = caption,
            .hidden = hidden,
            .parameter = parameter,
            .refreshStep = refreshStep};
}

// Names for the bare bool argument of checkBox, so that a table row reads without looking up the
// signature.
constexpr bool Hidden = true;
constexpr bool Shown = false;

using F = TForm1;
using P = CurveParameters;

// Columns: control, name, y; label; initial text, "Reset" text; parameter; refresh step.
// Two "Reset" texts differ from the initial ones: "Sinus" Loops gets "100", Lissajou
// "Frequenz 2" gets "2". The colour field is re-read first in two panels and after the pen
// width in the third, which decides when the colour dialog opens.
constexpr PanelField LissajouFields[] = {
    integerField(&F::Edit32, "Edit32", 16, {&F::Edit19, "Edit19", "Loops"}, //
                 "1000", "1000", &P::Loops, 2),
    floatField(&F::Edit33, "Edit33", 40, {&F::Edit20, "Edit20", "Steps"}, //
               "1", "1", &P::Steps, 3),
    integerField(&F::Edit34, "Edit34", 64, {&F::Edit21, "Edit21", "Amplitude 1"}, //
                 "100", "100", &P::Amplitude1, 4),
    integerField(&F::Edit35, "Edit35", 88, {&F::Edit22, "Edit22", "Amplitude 2"}, //
                 "100", "100", &P::Amplitude2, 5),
    floatField(&F::Edit36, "Edit36", 112, {&F::Edit23, "Edit23", "Frequenz 1"}, //
               "1", "1", &P::Frequency1, 6),
    floatField(&F::Edit37, "Edit37", 136, {&F::Edit24, "Edit24", "Frequenz 2"}, //
               "1", "2", &P::Frequency2, 7),
    floatField(&F::Edit38, "Edit38", 160, {&F::Edit25, "Edit25", "Phase 1"}, //
               "0", "0", &P::Phase1, 8),
    floatField(&F::Edit39, "Edit39", 184, {&F::Edit26, "Edit26", "Phase 2"}, //
               "0", "0", &P::Phase2, 9),
    floatField(&F::Edit40, "Edit40", 208, {&F::Edit27, "Edit27", "Fade 1"}, //
               "1", "1", &P::Fade1, 10),
    floatField(&F::Edit41, "Edit41", 232, {&F::Edit28, "Edit28", "Fade 2"}, //
               "1", "1", &P::Fade2, 11),
    integerField(&F::Edit42, "Edit42", 256, {&F::Edit29, "Edit29", "Stifbreite"}, //
                 "1", "1", &P::PenWidth, 12),
    colourField(&F::Edit43, "Edit43", 280, {&F::Edit30, "Edit30", "Farbe"}, //
                BlackColourText, BlackColourText, &P::PenColor, 1),
    commentField(&F::Edit44, "Edit44", 304, {&F::Edit31, "Edit31", "Kommentare"}),
    checkBox(&F::CheckBox4, "CheckBox4", 328, AntialiasText, Shown, &P::Antialias, 13),
    checkBox(&F::CheckBox6, "CheckBox6", 344, FadeText, Hidden, &P::FadeOn, 14),
};

// "Reset" unchecks the hidden "Fade" box before the "antialyzing" box above it.
constexpr PanelField SinusFields[] = {
    integerField(&F::Edit2, "Edit2", 16, {&F::Edit1, "Edit1", "Loops"}, //
                 "1000", "100", &P::Loops, 2),
    floatField(&F::Edit8, "Edit8", 40, {&F::Edit3, "Edit3", "Steps"}, //
               "1", "1", &P::Steps, 3),
    integerField(&F::Edit9, "Edit9", 64, {&F::Edit4, "Edit4", "Amplitude"}, //
                 "100", "100", &P::Amplitude1, 4),
    floatField(&F::Edit10, "Edit10", 88, {&F::Edit5, "Edit5", "Frequenz"}, //
               "1", "1", &P::Frequency1, 5),
    floatField(&F::Edit11, "Edit11", 112, {&F::Edit6, "Edit6", "Phase"}, //
               "0", "0", &P::Phase1, 6),
    floatField(&F::Edit12, "Edit12", 136, {&F::Edit15, "Edit15", FadeText}, //
               "1", "1", &P::Fade1, 7),
    integerField(&F::Edit16, "Edit16", 160, {&F::Edit13, "Edit13", "Stiftbreite"}, //
                 "1", "1", &P::PenWidth, 8),
    colourField(&F::Edit17, "Edit17", 184, {&F::Edit14, "Edit14", "Farbe"}, //
                BlackColourText, BlackColourText, &P::PenColor, 1),
    commentField(&F::Edit18, "Edit18", 208, {&F::Edit7, "Edit7", "Kommentare"}),
    checkBox(&F::CheckBox1, "CheckBox1", 248, FadeText, Hidden, &P::FadeOn, 10),
    checkBox(&F::CheckBox2, "CheckBox2", 232, AntialiasText, Shown, &P::Antialias, 9),
};

// The refresh reads "Phase2" before "Phase1" (there is no Edit65 or Edit67).
constexpr PanelField ModulierterSinusFields[] = {
    integerField(&F::Edit45, "Edit45", 16, {&F::Edit46, "Edit46", "Loops"}, //
                 "10000", "10000", &P::Loops, 1),
    floatField(&F::Edit59, "Edit59", 40, {&F::Edit47, "Edit47", "Steps"}, //
               "1", "1", &P::Steps, 2),
    integerField(&F::Edit60, "Edit60", 64, {&F::Edit48, "Edit48", "Trägeramplitude"}, //
                 "100", "100", &P::Amplitude1, 3),
    integerField(&F::Edit49, "Edit49", 88, {&F::Edit53, "Edit53", "Modulationsamplitude"}, //
                 "100", "100", &P::Amplitude2, 4),
    floatField(&F::Edit62, "Edit62", 112, {&F::Edit50, "Edit50", "Trägerfrequnez"}, //
               "50", "50", &P::Frequency1, 5),
    floatField(&F::Edit63, "Edit63", 136, {&F::Edit51, "Edit51", "X - Streckung"}, //
               "10", "10", &P::Frequency2, 6),
    floatField(&F::Edit64, "Edit64", 160, {&F::Edit52, "Edit52", "Phase1"}, //
               "0", "0", &P::Phase1, 8),
    floatField(&F::Edit55, "Edit55", 184, {&F::Edit61, "Edit61", "Phase2"}, //
               "0", "0", &P::Phase2, 7),
    floatField(&F::Edit66, "Edit66", 208, {&F::Edit54, "Edit54", FadeText}, //
               "1", "1", &P::Fade1, 9),
    integerField(&F::Edit68, "Edit68", 232, {&F::Edit56, "Edit56", "Stiftbreite"}, //
                 "1", "1", &P::PenWidth, 10),
    colourField(&F::Edit69, "Edit69", 256, {&F::Edit57, "Edit57", "Farbe"}, //
                BlackColourText, BlackColourText, &P::PenColor, 11),
    commentField(&F::Edit70, "Edit70", 280, {&F::Edit58, "Edit58", "Kommentare"}),
    checkBox(&F::CheckBox7, "CheckBox7", 304, AntialiasText, Shown, &P::Antialias, 12),
    checkBox(&F::CheckBox8, "CheckBox8", 320, FadeText, Hidden, &P::FadeOn, 13),
};

// Collects the rows whose key is above 0 and sorts them by it, leaving the table itself untouched.
// Both public orders come from here, so 0 means "left out" for y as well as for refreshStep.
std::vector<const PanelField *> sortedBy(const Panel &panel, int PanelField::*key)
{
    std::vector<const PanelField *> fields;
    // Taken by reference, so that the stored addresses are those of the table rows and not of a
    // loop copy.
    for (const PanelField &field : panel.fields) {
        if (field.*key > 0)
            fields.push_back(&field);
    }
    // The empty braces stand for the default ascending comparison, applied to the projected key.
    // Stable sorting keeps rows with equal keys in table order.
    std::ranges::stable_sort(fields, {}, [key](const PanelField *field) { return field->*key; });
    return fields;
}

} // namespace

// Each height is the bottom of the lowest shown check box plus 8: Lissajou has 328 + 17 + 8 = 353.
// The hidden "Fade" box would end at 344 + 17 = 361, so showing it needs a taller panel. Labels
// start at x 128 and end at 209 with a width of 81, inside the 217 of the group box. The last
// member is a span over the table, not a copy.
const std::array<Panel, 3> Panels = {{
    {CurveKind::Lissajou, &F::GroupBox1, "GroupBox1", "Lissajou Eingaben", 353, 81, LissajouFields},
    {CurveKind::Sinus, &F::GroupBox2, "GroupBox2", "Sinus Eingaben", 257, 80, SinusFields},
    {CurveKind::ModulierterSinus, &F::GroupBox3, "GroupBox3", "modulierter Sinus Eingaben", 329, 81,
     ModulierterSinusFields},
}};

// Callers have to check for null, as liveSet does before it reads any field.
const Panel *panelFor(CurveKind kind)
{
    const auto panel = std::ranges::find(Panels, kind, &Panel::kind);
    return panel == Panels.end() ? nullptr : &*panel;
}

// Every row needs a y of at least 1: buildPanels creates controls from this list, so a row at 0
// would get none. In the "Sinus" panel this puts CheckBox2 (232) before CheckBox1 (248), the
// reverse of the table.
std::vector<const PanelField *> topToBottom(const Panel &panel)
{
    return sortedBy(panel, &PanelField::y);
}

// For "Sinus" the list starts with Edit17 (step 1) and Edit2 (step 2) and ends with CheckBox2 (9)
// and CheckBox1 (10); the comment field Edit18 is missing, which leaves 10 of 11 rows.
std::vector<const PanelField *> refreshOrder(const Panel &panel)
{
    return sortedBy(panel, &PanelField::refreshStep);
}

const PanelField &loopsField(const Panel &panel)
{
    // Wrapped in the variant so that it compares directly with each row's parameter. Variants are
    // equal only if they hold the same alternative and the same value, so float, colour, flag and
    // comment rows cannot match.
    const FieldParameter loops = &CurveParameters::Loops;
    const auto field = std::ranges::find(panel.fields, loops, &PanelField::parameter);
    // Each of the three tables has a Loops row, so this is reached only after a table has lost it.
    // liveSet catches ConversionError alone and would let this exception through.
    if (field == panel.fields.end())
        throw std::logic_error("a panel without a Loops field");
    // Refers to the table row behind the span, so it does not depend on the lifetime of the Panel
    // passed in.
    return *field;
}

bool hasHandler(const PanelField &field)
{
    // A row without a parameter holds monostate, the variant's first alternative and therefore its
    // default.
    return !std::holds_alternative<std::monostate>(field.parameter);
}

std::string handlerName(const PanelField &field)
{
    // Chosen by the control and not by the parameter, so even a comment field yields a name;
    // runFieldHandler tests hasHandler before it asks for one.
    const std::string_view event
        = std::holds_alternative<CheckBoxMember>(field.control) ? "Click" : "Change";
    // The name is copied into a string first, since a string_view cannot be appended to:
    // "CheckBox1" and "Click" give "CheckBox1Click".
    return std::string(field.name).append(event);
}

} // namespace oszibel

#pragma once

#include <QFont>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace oszibel {

// Texts that have to show whole in the fixed place a window gives them, with whatever font the
// desktop gives for the designed one. A text that fits keeps its font; one that does not gets
// the same face narrowed, down to three quarters of its width, and then a pixel smaller at a
// time, which keeps long labels readable in narrow fields longer than shrinking alone would.

// The first font, from `design` on, for which `fits` holds; the smallest one tried when none
// does.
QFont fittingFont(const QFont &design, const std::function<bool(const QFont &)> &fits);

// Gives `root` and every widget inside it a font that shows its fixed texts whole: a line
// edit's text, an editable combo box's items and text, a button's or check box's caption, a
// group box's title and each line of a plain text edit, which then no longer wraps. Every
// widget is measured against the font it inherits from `root`.
void fitTexts(QWidget *root);

// The width that a line edit has for its text: inside its frame and text margins, less the
// margin that Qt keeps on either side of the text and the cursor's pixel.
int lineEditTextWidth(const QLineEdit &edit);
// The same for the line edit of an editable combo box.
int comboTextWidth(const QComboBox &combo);

} // namespace oszibel

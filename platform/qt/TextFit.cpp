#include "platform/qt/TextFit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <algorithm>

namespace oszibel {

namespace {

// Below these a text is no longer read but guessed.
constexpr int SmallestStretch = 70;
constexpr int StretchStep = 5;
constexpr int SmallestPixelSize = 7;

// QLineEdit keeps this many pixels free on either side of its text (a constant inside Qt).
constexpr int LineEditTextMargin = 2;
// The text cursor stands after the last character.
constexpr int CursorWidth = 1;

bool fitsLineEdit(const QFont &font, const QStringList &texts, int width)
{
    // Unrounded: a line edit lays out its text at fractional positions.
    const QFontMetricsF metrics(font);
    return std::ranges::all_of(
        texts, [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; });
}

// Tries each font on the widget itself: the size a widget asks for follows its font.
bool fitsWithSizeHint(QWidget *widget, const QFont &font, bool minimum)
{
    widget->setFont(font);
    const QSize wanted = minimum ? widget->minimumSizeHint() : widget->sizeHint();
    return wanted.width() <= widget->width();
}

QStringList comboTexts(const QComboBox &combo)
{
    QStringList texts {combo.currentText()};
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

void fitWidget(QWidget *widget, const QFont &design)
{
    QFont fitted = design;
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        if (combo->lineEdit() == nullptr)
            return;
        const QStringList texts = comboTexts(*combo);
        combo->setFont(design);
        const int width = comboTextWidth(*combo);
        fitted = fittingFont(design,
                             [&](const QFont &font) { return fitsLineEdit(font, texts, width); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (qobject_cast<QComboBox *>(edit->parentWidget()) != nullptr)
            return; // fitted with its combo box
        const int width = lineEditTextWidth(*edit);
        fitted = fittingFont(
            design, [&](const QFont &font) { return fitsLineEdit(font, {edit->text()}, width); });
        // A read-only field shows its beginning, like a label, not its end.
        edit->setCursorPosition(0);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        plain->setLineWrapMode(QPlainTextEdit::NoWrap);
        const int scrollBar = plain->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
            ? 0
            : plain->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, plain);
        const int width = plain->contentsRect().width() - scrollBar
            - 2 * static_cast<int>(plain->document()->documentMargin());
        const QStringList lines = plain->toPlainText().split(QLatin1Char('\n'));
        fitted = fittingFont(design,
                             [&](const QFont &font) { return fitsLineEdit(font, lines, width); });
    } else if (qobject_cast<QAbstractButton *>(widget) != nullptr) {
        fitted = fittingFont(
            design, [&](const QFont &font) { return fitsWithSizeHint(widget, font, false); });
    } else if (qobject_cast<QGroupBox *>(widget) != nullptr) {
        fitted = fittingFont(
            design, [&](const QFont &font) { return fitsWithSizeHint(widget, font, true); });
    } else {
        return;
    }
    // Set also when it is the design font, so that a smaller font of a container around it
    // does not reach it.
    widget->setFont(fitted);
}

} // namespace

QFont fittingFont(const QFont &design, const std::function<bool(const QFont &)> &fits)
{
    QFont font = design;
    const int designSize = QFontInfo(design).pixelSize();
    for (int size = designSize; size >= std::min(SmallestPixelSize, designSize); --size) {
        for (int stretch = QFont::Unstretched; stretch >= SmallestStretch; stretch -= StretchStep) {
            font = design;
            if (size != designSize || stretch != QFont::Unstretched) {
                font.setPixelSize(size);
                font.setStretch(stretch);
            }
            if (fits(font))
                return font;
        }
    }
    return font;
}

void fitTexts(QWidget *root)
{
    const QFont design = root->font();
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets)
        fitWidget(widget, design);
}

int comboTextWidth(const QComboBox &combo)
{
    // Where the combo box puts its line edit, whether or not it has done so yet.
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.rect = combo.rect();
    option.editable = true;
    option.frame = combo.hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    return field.width() - 2 * LineEditTextMargin - CursorWidth;
}

int lineEditTextWidth(const QLineEdit &edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame()
        ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
        : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit.isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    const QRect contents
        = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * LineEditTextMargin
        - CursorWidth;
}

} // namespace oszibel

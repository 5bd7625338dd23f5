#pragma once

#include "audio/PointLines.h"

#include <QAbstractScrollArea>

#include <string>
#include <vector>

class QStyleOptionViewItem;

namespace oszibel {

// The read-only memo of the audio windows: a list of lines with a vertical scroll bar that
// holds hundreds of millions of point lines, and tells when it is clicked anywhere. It keeps
// nothing per line, neither text nor place: a line's text is made when the line is painted,
// and its place follows from its number. (A list view keeps a position for every row, which
// for the lines of ten generations of ten million points is most of a gigabyte.) The lines
// look as an item view would paint them.
class PointMemo : public QAbstractScrollArea
{
    Q_OBJECT

public:
    PointMemo(const QString &decimalSeparator, std::vector<std::string> initialTexts,
              QWidget *parent = nullptr);
    ~PointMemo() override;

    // Runs work, which appends to the stored lines, and shows the lines it appended as one
    // batch, scrolled to the last, also when work fails: what was listed before an error stays
    // listed.
    template<class Work>
    auto appendLines(Work &&work);

    // Removes every line.
    void clear();

    int lineCount() const { return m_rows; }
    // Empty beyond the last line.
    QString lineText(int row) const;
    // The lines as they are kept, for what they cost.
    const PointLines &lines() const { return m_lines; }
    // Where a line is painted in the viewport, whether it is in view or not.
    QRect lineRect(int row) const;

signals:
    void memoClicked();
    // Lines first to last (counting from 0) have become lines of the memo, in one batch.
    void linesShown(int first, int last);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showNewLines();
    void updateScrollBar();
    void itemOption(QStyleOptionViewItem &option) const;
    int lineHeight() const;
    // How many lines fit into the viewport whole.
    int wholeLinesInView() const;

    PointLines m_lines;
    std::string m_decimalSeparator;
    int m_rows;
    bool m_pressed = false;
};

template<class Work>
auto PointMemo::appendLines(Work &&work)
{
    try {
        auto result = work(m_lines);
        showNewLines();
        return result;
    } catch (...) {
        showNewLines();
        throw;
    }
}

} // namespace oszibel

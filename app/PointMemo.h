#pragma once

#include "audio/PointLines.h"

#include <QListView>

#include <string>
#include <vector>

namespace oszibel {

class PointMemoModel;

// The read-only memo of the audio windows: a list of lines with a vertical scroll bar that
// holds millions of point lines, and tells when it is clicked anywhere.
class PointMemo : public QListView
{
    Q_OBJECT

public:
    PointMemo(const QString &decimalSeparator, std::vector<std::string> initialTexts,
              QWidget *parent = nullptr);
    ~PointMemo() override;

    // Runs work, which appends to the stored lines, and shows the lines it appended as one
    // batch, also when work fails: what was listed before an error stays listed.
    template<class Work>
    auto appendLines(Work &&work);

    // Removes every line.
    void clear();

    int lineCount() const;
    QString lineText(int row) const;
    // The lines as they are kept, for what they cost.
    const PointLines &lines() const { return m_lines; }

signals:
    void memoClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showNewLines();

    PointLines m_lines;
    PointMemoModel *m_model;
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

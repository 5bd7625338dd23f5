#include "app/PointMemo.h"

#include "app/PointMemoModel.h"

#include <QMouseEvent>

#include <utility>

namespace oszibel {

PointMemo::PointMemo(const QString &decimalSeparator, std::vector<std::string> initialTexts,
                     QWidget *parent)
    : QListView(parent)
    , m_lines(std::move(initialTexts))
    , m_model(new PointMemoModel(m_lines, decimalSeparator, this))
{
    // Equal rows let the view place a million lines without measuring each one.
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::ClickFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

PointMemo::~PointMemo() = default;

void PointMemo::clear()
{
    m_model->clear();
}

int PointMemo::lineCount() const
{
    return m_model->rowCount();
}

QString PointMemo::lineText(int row) const
{
    return m_model->data(m_model->index(row)).toString();
}

void PointMemo::showNewLines()
{
    const int before = m_model->rowCount();
    m_model->showNewLines();
    if (m_model->rowCount() != before)
        scrollToBottom();
}

void PointMemo::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QListView::mousePressEvent(event);
}

// A click is a press and a release of the left button on the memo, like a button's.
void PointMemo::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && viewport()->rect().contains(event->position().toPoint());
    m_pressed = false;
    QListView::mouseReleaseEvent(event);
    if (click)
        emit memoClicked();
}

} // namespace oszibel

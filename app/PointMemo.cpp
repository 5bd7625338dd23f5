#include "app/PointMemo.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <climits>
#include <utility>

namespace oszibel {

namespace {

// A memo counts its lines in int, as the scroll bar does; lines beyond that stay stored but
// cannot be shown.
int shownRows(const PointLines &lines)
{
    return static_cast<int>(std::min<std::size_t>(lines.count(), INT_MAX));
}

} // namespace

PointMemo::PointMemo(const QString &decimalSeparator, std::vector<std::string> initialTexts,
                     QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_lines(std::move(initialTexts))
    , m_decimalSeparator(decimalSeparator.toStdString())
    , m_rows(shownRows(m_lines))
{
    setFocusPolicy(Qt::ClickFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateScrollBar();
}

PointMemo::~PointMemo() = default;

void PointMemo::clear()
{
    m_lines.clear();
    m_rows = 0;
    updateScrollBar();
    viewport()->update();
}

QString PointMemo::lineText(int row) const
{
    if (row < 0 || row >= m_rows)
        return {};
    return QString::fromStdString(m_lines.text(static_cast<std::size_t>(row), m_decimalSeparator));
}

QRect PointMemo::lineRect(int row) const
{
    const int height = lineHeight();
    const qint64 top = static_cast<qint64>(row - verticalScrollBar()->value()) * height;
    return {0, static_cast<int>(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2)),
            viewport()->width(), height};
}

void PointMemo::showNewLines()
{
    const int rows = shownRows(m_lines);
    if (rows <= m_rows)
        return;
    const int first = m_rows;
    m_rows = rows;
    updateScrollBar();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
    emit linesShown(first, rows - 1);
}

void PointMemo::updateScrollBar()
{
    const int inView = wholeLinesInView();
    verticalScrollBar()->setRange(0, std::max(0, m_rows - inView));
    verticalScrollBar()->setPageStep(inView);
    verticalScrollBar()->setSingleStep(1);
}

// As an item view prepares the items it paints.
void PointMemo::itemOption(QStyleOptionViewItem &option) const
{
    option.initFrom(this);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.widget = this;
}

int PointMemo::lineHeight() const
{
    QStyleOptionViewItem option;
    itemOption(option);
    option.text = QStringLiteral("0");
    return std::max(
        1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
}

int PointMemo::wholeLinesInView() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

void PointMemo::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    itemOption(option);
    const int height = lineHeight();
    const int first = verticalScrollBar()->value();
    // The line cut by the lower edge is painted too.
    const int last = std::min(m_rows - 1, first + viewport()->height() / height);
    for (int row = first; row <= last; ++row) {
        option.text = lineText(row);
        option.rect = QRect(0, (row - first) * height, viewport()->width(), height);
        style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, this);
    }
}

void PointMemo::resizeEvent(QResizeEvent *event)
{
    // A memo showing its last line keeps it in view when it is made smaller, as when the
    // audio window makes room for a line above it; one scrolled elsewhere stays where it is.
    const bool atTheEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    if (atTheEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void PointMemo::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateScrollBar();
}

void PointMemo::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

// A click is a press and a release of the left button on the memo, like a button's.
void PointMemo::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && viewport()->rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit memoClicked();
}

} // namespace oszibel

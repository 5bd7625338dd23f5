/*
 * Presents stored point lines as list rows, with m_rows as the count that views have been told.
 * The storage may grow ahead of it until showNewLines() catches up.
 */
#include "app/PointMemoModel.h"

#include <algorithm>
#include <climits>

namespace oszibel {

namespace {

// A view counts its rows in int; lines beyond that stay stored but cannot be shown.
int shownRows(const PointLines &lines)
{
    return static_cast<int>(std::min<std::size_t>(lines.count(), INT_MAX));
}

} // namespace

PointMemoModel::PointMemoModel(PointLines &lines, const QString &decimalSeparator, QObject *parent)
    : QAbstractListModel(parent)
    , m_lines(lines)
    , m_decimalSeparator(decimalSeparator.toStdString())
    , m_rows(shownRows(lines))
{ }

int PointMemoModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant PointMemoModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    return QString::fromStdString(m_lines.text(row, m_decimalSeparator));
}

void PointMemoModel::showNewLines()
{
    const int rows = shownRows(m_lines);
    if (rows <= m_rows)
        return;
    // Both ends are inclusive: growing from 3 rows to 5 announces rows 3 to 4.
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}

void PointMemoModel::clear()
{
    // The storage is held by reference, so its owner's lines go too; the reset brackets both
    // changes to keep views in step.
    beginResetModel();
    m_lines.clear();
    m_rows = 0;
    endResetModel();
}

} // namespace oszibel

#pragma once

#include "audio/PointLines.h"

#include <QAbstractListModel>

#include <string>

namespace oszibel {

// The rows of an audio window's memo over its stored point lines. A row's text is only made
// when a view asks for it, so millions of lines cost their numbers and nothing more. Lines
// appended to the storage become rows in one batch, when showNewLines() is called.
class PointMemoModel : public QAbstractListModel
{
    Q_OBJECT

public:
    PointMemoModel(PointLines &lines, const QString &decimalSeparator, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void showNewLines();
    void clear();

private:
    PointLines &m_lines;
    std::string m_decimalSeparator;
    int m_rows;
};

} // namespace oszibel

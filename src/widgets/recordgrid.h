#pragma once

#include <QSize>
#include <QString>

class QAbstractItemModel;
class QTableView;
class QWidget;

// The read-only grid the dialogs show records in: whole rows selected one at a time, no row
// numbers, one line of text per row.
QTableView *fnRecordGrid(QWidget *parent, const QString &name, QAbstractItemModel *model,
                         const QSize &minimumSize);

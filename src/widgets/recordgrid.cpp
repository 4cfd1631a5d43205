/*
 * Creates a read-only record table: whole-row single selection, no row numbers and no wrapping.
 * Rows are the font's height plus 8 pixels tall, and the model is not owned by the grid.
 */
#include "recordgrid.h"

#include <QHeaderView>
#include <QTableView>

QTableView *fnRecordGrid(QWidget *parent, const QString &name, QAbstractItemModel *model,
                         const QSize &minimumSize)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->setMinimumSize(minimumSize);
    return grid;
}

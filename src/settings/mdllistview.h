#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The list views that hold order and document rows. Each line carries a 25-character key:
// prefix (3), infix (2), first record number (8 digits), second record number (8 digits) and a
// 4-digit counter that makes the key unique in the list.
namespace mdlListView {

inline constexpr int ItemKeyRole = 0x0100 + 25; // Qt::UserRole + 25
inline const QString PrefixHand = QStringLiteral("ITM");
inline const QString PrefixDatabase = QStringLiteral("VOC");
inline const QString DefaultInfix = QStringLiteral("01");

// A key not yet used in the list, with the counter raised from 0001. "" after an error.
QString fnMakeItemKey(const QTreeWidget *list, const QString &prefix, const QString &infix,
                      qint64 number1, qint64 number2);

QString fnItemKey(const QTreeWidgetItem *line);
void fnSetItemKey(QTreeWidgetItem *line, const QString &key);
QTreeWidgetItem *fnFindItem(const QTreeWidget *list, const QString &key);

// The first (characters 6-13) or, with second, the second (14-21) record number of the key.
qint64 fnItemKeyID(const QTreeWidgetItem *line, bool second);

// True when the list has lines and one of them is selected.
bool fnHasSelection(const QTreeWidget *list);

// The sum over every line of the number in column, or, when column2 is not -1, of
// (column op column2) with op "+", "-", "*" or "/" (another op adds nothing). An error such as a
// division by zero shows the error box and gives 0.
double fnSumColumn(const QTreeWidget *list, int column, int column2 = -1,
                   const QString &op = QString());

} // namespace mdlListView

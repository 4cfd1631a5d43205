#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QListWidget;
class QWidget;

// A list model that finds its entries itself, without its rows being walked: a list of every
// person reads only the rows it shows. The helpers below ask it instead of walking the entries.
class KeyedListModel
{
public:
    virtual ~KeyedListModel() = default;
    // The row whose key is key; -1 when none.
    virtual int rowOfKey(qint64 key) const = 0;
    // The first row whose text begins with text, ignoring case and accents; -1 when none.
    virtual int firstRowBeginningWith(const QString &text) const = 0;
};
Q_DECLARE_INTERFACE(KeyedListModel, "ormella.KeyedListModel")

// Combo and list boxes that offer records carry each record's key as the entry's item data;
// 0 stands for no record. These helpers find entries by that key rather than by position.
namespace mdlIDE {

// The role of the key in list-box entries (combo boxes use their own item data).
inline constexpr int ItemKeyDataRole = 0x0100; // Qt::UserRole

// Item data of the selected entry of a combo or list box; 0 when nothing is selected.
qint64 fnGetItemData(const QWidget *box);

// Index of the first entry whose item data is key; -1 when none or when box is neither a
// combo box nor a list box.
int fnFindItemData(const QWidget *box, qint64 key);

// Text of the first entry whose item data is key; "" when none.
QString fnGetListText(const QComboBox *combo, qint64 key);

// For every entry of source, selects in the multi-selection target the first entry with the
// same item data.
void fnSelectMatching(const QListWidget *source, QListWidget *target);

// Selects the first entry whose text begins with text (case-insensitive; a KeyedListModel also
// ignores accents) and returns its index; -1 when nothing matches or box is neither a combo box
// nor a list box.
int fnSelectString(QWidget *box, const QString &text);

// Adds an entry carrying key as its item data.
void fnAddItem(QComboBox *combo, const QString &text, qint64 key);
void fnAddItem(QListWidget *list, const QString &text, qint64 key);

} // namespace mdlIDE

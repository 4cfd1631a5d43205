/*
 * Keeps a 64-bit key with each entry of a combo box or list widget, and finds, reads and selects
 * entries by that key or by the start of their text. Combo keys live in the item data and list
 * keys under ItemKeyDataRole. A combo whose model is a KeyedListModel showing its own top-level
 * rows is asked for rows directly instead of being scanned.
 */
#include "itemdata.h"

#include <QComboBox>
#include <QListWidget>

namespace mdlIDE {

namespace {

qint64 keyOf(const QVariant &data)
{
    bool ok = false;
    const qint64 key = data.toLongLong(&ok);
    // Data that does not convert to a number reads as key 0, the same value returned for no
    // selection.
    return ok ? key : 0;
}

qint64 listKey(const QListWidget *list, int row)
{
    return keyOf(list->item(row)->data(ItemKeyDataRole));
}

// The combo's model when it finds entries itself (and shows its own rows, not a branch).
const KeyedListModel *keyedModel(const QComboBox *combo)
{
    // A combo showing a branch of its model (valid root index) has visible rows that are not the
    // model's top-level rows, so it is scanned like any other.
    if (combo->rootModelIndex().isValid())
        return nullptr;
    return qobject_cast<KeyedListModel *>(combo->model());
}

} // namespace

qint64 fnGetItemData(const QWidget *box)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(box)) {
        const int index = combo->currentIndex();
        return index < 0 ? 0 : keyOf(combo->itemData(index));
    }
    if (const auto *list = qobject_cast<const QListWidget *>(box)) {
        const int row = list->currentRow();
        // A current row that is not selected counts as no choice and gives 0.
        if (row < 0 || !list->item(row)->isSelected())
            return 0;
        return listKey(list, row);
    }
    return 0;
}

int fnFindItemData(const QWidget *box, qint64 key)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(box)) {
        if (const KeyedListModel *model = keyedModel(combo))
            return model->rowOfKey(key);
        // The first entry carrying the key wins; -1 when none does or when the widget is neither
        // kind.
        for (int i = 0; i < combo->count(); ++i) {
            if (keyOf(combo->itemData(i)) == key)
                return i;
        }
        return -1;
    }
    if (const auto *list = qobject_cast<const QListWidget *>(box)) {
        for (int i = 0; i < list->count(); ++i) {
            if (listKey(list, i) == key)
                return i;
        }
    }
    return -1;
}

QString fnGetListText(const QComboBox *combo, qint64 key)
{
    const int index = fnFindItemData(combo, key);
    return index < 0 ? QString() : combo->itemText(index);
}

void fnSelectMatching(const QListWidget *source, QListWidget *target)
{
    if (!source || !target)
        return;
    for (int i = 0; i < source->count(); ++i) {
        // Target entries that are already selected stay selected; only matches are added.
        const int match = fnFindItemData(target, listKey(source, i));
        if (match >= 0)
            target->item(match)->setSelected(true);
    }
}

int fnSelectString(QWidget *box, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(box)) {
        if (const KeyedListModel *model = keyedModel(combo)) {
            const int row = model->firstRowBeginningWith(text);
            if (row >= 0)
                combo->setCurrentIndex(row);
            return row;
        }
        for (int i = 0; i < combo->count(); ++i) {
            // Matching is case-insensitive on the start of the text: "ro" selects "Roma", and an
            // empty text matches the first entry.
            if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
                combo->setCurrentIndex(i);
                return i;
            }
        }
        return -1;
    }
    if (auto *list = qobject_cast<QListWidget *>(box)) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
                list->setCurrentRow(i);
                return i;
            }
        }
    }
    return -1;
}

void fnAddItem(QComboBox *combo, const QString &text, qint64 key)
{
    combo->addItem(text, key);
}

void fnAddItem(QListWidget *list, const QString &text, qint64 key)
{
    auto *item = new QListWidgetItem(text, list);
    item->setData(ItemKeyDataRole, key);
}

} // namespace mdlIDE

#pragma once

#include <QComboBox>
#include <QVariant>

// Chooses the entry of a combo box whose data is key, as a user's pick does (activated is
// emitted); false when no entry has that data.
inline bool fnChooseData(QComboBox *combo, const QVariant &key)
{
    const int index = combo ? combo->findData(key) : -1;
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    return true;
}

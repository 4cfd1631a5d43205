#pragma once

#include "data/recordsource.h"

#include <QComboBox>
#include <QElapsedTimer>

class LookupModel;

// A combo box offering the records of a query (every customer, say) through a LookupModel:
// each entry's key is its item data, with an optional blank first entry, in the order people
// read the texts. It stays a plain combo box for the screens (currentIndex, itemData, findData,
// mdlIDE's helpers), and none of that walks the entries: only the rows shown are read.
//
// Not editable: whatever is chosen is a listed record or the blank, as the screens expect.
// Typing letters jumps to the first entry whose text begins with them, ignoring case and
// accents ("erc" finds "Èrcoli"); the letters add up while they come within the keyboard
// interval (a space included once something is typed, so "rossi m" reaches "Rossi Mario"),
// Backspace takes the last one back, and a letter that matches nothing is not taken. A jump
// is a choice, as with the arrow keys: activated() is emitted.
class LookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit LookupComboBox(QWidget *parent = nullptr);

    // Lists the records of query.table meeting query.where as textFields (see LookupModel),
    // with a blank first entry when withBlank. No entry is selected afterwards.
    bool setLookup(const RecordQuery &query, const QStringList &textFields, bool withBlank);
    // Reads the records again (a record added meanwhile), keeping the chosen record selected
    // when it is still listed.
    bool refresh();

    LookupModel *lookupModel() const { return m_model; }
    // The key of the selected entry; 0 for the blank entry or when none is selected.
    qint64 currentKey() const;
    // The entry of a key; -1 when it is not listed.
    int findKey(qint64 key) const;
    // Selects the entry of a key; when it is not listed no entry is selected and false returned.
    bool selectKey(qint64 key);
    // The letters typed so far for the type-ahead.
    QString typedText() const { return m_typed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool typeAhead(QKeyEvent *event);

    LookupModel *m_model;
    QString m_typed;
    QElapsedTimer m_lastTyped;
};

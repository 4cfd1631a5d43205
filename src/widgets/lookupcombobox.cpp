#include "lookupcombobox.h"

#include "lookupmodel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>

namespace {

// The look of the program's style, with the list dropping below the box and showing
// maxVisibleItems entries. A style that lays the list over the box instead (Fusion does for
// non-editable combo boxes) measures the text of every entry to size it: every record read.
class ListBelowStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One for every look-up box, living as long as the application: a box's style must outlive
// the box and its popup.
QStyle *listBelowStyle()
{
    static QPointer<ListBelowStyle> style;
    if (!style) {
        style = new ListBelowStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

LookupComboBox::LookupComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_model(new LookupModel(this))
{
    // The style first: the popup list is set up after it, with a scroll bar.
    setStyle(listBelowStyle());
    setEditable(false);
    setModel(m_model);
    // The width comes from a length of text, not from every entry's text, and the popup takes
    // the height of the first entry for all: neither reads the whole list.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
}

bool LookupComboBox::setLookup(const RecordQuery &query, const QStringList &textFields,
                               bool withBlank)
{
    m_typed.clear();
    const bool opened = m_model->open(query, textFields, withBlank);
    setCurrentIndex(-1);
    return opened;
}

bool LookupComboBox::refresh()
{
    const bool chosen = currentIndex() >= 0;
    const qint64 key = currentKey();
    m_typed.clear();
    const bool read = m_model->refresh();
    setCurrentIndex(chosen ? m_model->rowOfKey(key) : -1);
    return read;
}

qint64 LookupComboBox::currentKey() const
{
    return m_model->keyOfRow(currentIndex());
}

int LookupComboBox::findKey(qint64 key) const
{
    return m_model->rowOfKey(key);
}

bool LookupComboBox::selectKey(qint64 key)
{
    const int row = findKey(key);
    setCurrentIndex(row);
    return row >= 0;
}

void LookupComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!typeAhead(event))
        QComboBox::keyPressEvent(event);
}

void LookupComboBox::focusOutEvent(QFocusEvent *event)
{
    m_typed.clear();
    QComboBox::focusOutEvent(event);
}

bool LookupComboBox::typeAhead(QKeyEvent *event)
{
    if (m_lastTyped.isValid() && m_lastTyped.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    QString typed = m_typed;
    if (event->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
        typed.chop(1);
    } else if (!command && !text.isEmpty() && text.at(0).isPrint() &&
               (event->key() != Qt::Key_Space || !m_typed.isEmpty())) {
        typed += text;
    } else {
        return false; // not typing: arrows, F4, a space that opens the list ...
    }
    m_lastTyped.start();
    if (typed.isEmpty()) {
        m_typed.clear();
        return true;
    }
    const int row = m_model->firstRowBeginningWith(typed);
    if (row < 0)
        return true; // nothing begins so: the letter is not taken
    m_typed = typed;
    if (row != currentIndex()) {
        setCurrentIndex(row);
        emit activated(row);
        emit textActivated(itemText(row));
    }
    return true;
}

/*
 * Validates key presses, input-method commits and text drops with cKeyValidator before the target
 * widget gets them. fnKeyCode turns a press into one code, and the validator's answer then
 * swallows it (0), lets it pass (the same code) or replaces it with a copy carrying the new
 * character. Committed text is rewritten character by character, and a refused drop is consumed
 * whole.
 */
#include "keyfilter.h"

#include "ckeyvalidator.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QWidget>

KeyFilter::KeyFilter(QObject *parent)
    : QObject(parent)
{}

int KeyFilter::fnKeyCode(const QKeyEvent *event)
{
    // Shortcuts are matched before the Control test below; otherwise Ctrl+C, Ctrl+X and Ctrl+V
    // would fall to -1 along with every other Control chord.
    if (event->matches(QKeySequence::Copy))
        return cKeyValidator::KeyCopy;
    if (event->matches(QKeySequence::Cut))
        return cKeyValidator::KeyCut;
    if (event->matches(QKeySequence::Paste))
        return cKeyValidator::KeyPaste;
    switch (event->key()) {
    case Qt::Key_Backspace:
        return cKeyValidator::KeyBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return cKeyValidator::KeyEnter;
    case Qt::Key_Delete:
        return 127;
    default:
        break;
    }
    if (event->modifiers().testFlag(Qt::ControlModifier))
        return -1;
    // One character, an emoji (two UTF-16 units) included.
    const QList<int> characters = cKeyValidator::fnCharacters(event->text());
    if (characters.size() != 1)
        return -1;
    const char32_t c = char32_t(characters.front());
    // Non-printing single characters drop out here: Tab sends "\t", which is not printable, so it
    // gives -1 and passes unchecked.
    return QChar::isPrint(c) ? int(c) : -1;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Without this flag the replacement press sent by filterKeyPress would come back here and be
    // validated a second time.
    if (m_delivering || !watched->isWidgetType())
        return false;
    auto *control = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterKeyPress(control, static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod:
        return filterCommittedText(control, event);
    case QEvent::Drop:
        return filterDrop(control, static_cast<QDropEvent *>(event));
    default:
        return false;
    }
}

bool KeyFilter::filterKeyPress(QWidget *control, QKeyEvent *event)
{
    const int code = fnKeyCode(event);
    if (code < 0)
        return false;
    const cKeyValidator &validator = cKeyValidator::instance();
    // Delete edits like Backspace: a locked box refuses it, every other kind lets it through.
    const int result =
        validator.fnValKeyFor(control, code == 127 ? cKeyValidator::KeyBackspace : code);
    if (result == 0)
        return true;
    // Delete was checked as Backspace and cannot be swapped for a character, so any non-zero
    // answer lets it through unchanged.
    if (result == code || code == 127)
        return false;
    // Deliver the changed character in place of the typed one.
    const char32_t character = char32_t(result);
    // For instance, a typed 97 answered with 65 resends the press with text "A"; the key,
    // modifiers, repeat flag and count stay those of the original.
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(),
                       QString::fromUcs4(&character, 1), event->isAutoRepeat(), event->count());
    m_delivering = true;
    QApplication::sendEvent(control, &replaced);
    m_delivering = false;
    return true;
}

bool KeyFilter::filterCommittedText(QWidget *control, QEvent *event)
{
    auto *input = static_cast<QInputMethodEvent *>(event);
    const QString committed = input->commitString();
    if (committed.isEmpty())
        return false;
    QString accepted;
    for (const int key : cKeyValidator::fnCharacters(committed)) {
        const char32_t result = char32_t(cKeyValidator::instance().fnValKeyFor(control, key));
        if (result > 0)
            accepted += QString::fromUcs4(&result, 1);
    }
    if (accepted == committed)
        return false;
    input->setCommitString(accepted, input->replacementStart(), input->replacementLength());
    // The event always goes on: a fully refused commit reaches the control with an empty commit
    // string over the same replacement range.
    return false;
}

bool KeyFilter::filterDrop(QWidget *control, QDropEvent *event)
{
    // A multi-line box takes drops on its viewport.
    QWidget *box = control;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control->parentWidget());
        area && area->viewport() == control)
        box = area;
    const QMimeData *data = event->mimeData();
    // Drops without text, and texts the validator accepts, go on; otherwise the drop is ignored
    // and consumed.
    if (!data || !data->hasText() || cKeyValidator::instance().fnAcceptsText(box, data->text()))
        return false;
    event->ignore();
    return true;
}

#include "keyfilter.h"

#include "ckeyvalidator.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

KeyFilter::KeyFilter(QObject *parent)
    : QObject(parent)
{}

int KeyFilter::fnKeyCode(const QKeyEvent *event)
{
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
    const QString text = event->text();
    if (text.size() != 1 || event->modifiers().testFlag(Qt::ControlModifier))
        return -1;
    const QChar c = text.front();
    return c.isPrint() ? c.unicode() : -1;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_delivering || !watched->isWidgetType())
        return false;
    auto *control = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterKeyPress(control, static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod:
        return filterCommittedText(control, event);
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
    if (result == code || code == 127)
        return false;
    // Deliver the changed character in place of the typed one.
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(QChar(result)),
                       event->isAutoRepeat(), event->count());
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
    for (const QChar c : committed) {
        const int result = cKeyValidator::instance().fnValKeyFor(control, c.unicode());
        if (result > 0)
            accepted += QChar(result);
    }
    if (accepted == committed)
        return false;
    input->setCommitString(accepted, input->replacementStart(), input->replacementLength());
    return false;
}

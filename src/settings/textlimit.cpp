#include "textlimit.h"

#include "characterlimitvalidator.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const char *const LimitProperty = "CharacterLimit";

// QLineEdit's own limit when none is set.
constexpr int LineEditMaximum = 32767;

QTextDocument *documentOf(QWidget *box)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        return plain->document();
    if (auto *rich = qobject_cast<QTextEdit *>(box))
        return rich->document();
    return nullptr;
}

void applyToLine(QLineEdit *line, int characters)
{
    if (qobject_cast<const CharacterLimitValidator *>(line->validator()))
        delete line->validator();
    if (characters == 0) {
        line->setValidator(nullptr);
        line->setMaxLength(LineEditMaximum);
        return;
    }
    line->setValidator(new CharacterLimitValidator(characters, line));
    // QLineEdit's own limit counts UTF-16 units and would cut a pair in half. Twice the
    // characters is never reached by a text within the limit, so it only bounds what the
    // validator has to count.
    line->setMaxLength(qMin(2 * characters, LineEditMaximum));
}

} // namespace

void TextLimit::fnApply(QWidget *box, int characters)
{
    characters = qMax(0, characters);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        applyToLine(line, characters);
    } else if (QTextDocument *document = documentOf(box)) {
        auto *limit = box->findChild<TextLimit *>(QString(), Qt::FindDirectChildrenOnly);
        if (characters == 0)
            delete limit;
        else if (limit)
            limit->m_characters = characters;
        else
            new TextLimit(document, characters, box);
    } else {
        return;
    }
    box->setProperty(LimitProperty, characters);
}

int TextLimit::fnLimitOf(const QWidget *box)
{
    return box ? box->property(LimitProperty).toInt() : 0;
}

int TextLimit::fnCharacterCount(QStringView text)
{
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --count;
            ++i;
        }
    }
    return int(count);
}

int TextLimit::fnPreviousCharacter(QStringView text, int position, int floor)
{
    if (position <= floor)
        return floor;
    if (position - 2 >= floor && text.at(position - 1).isLowSurrogate() &&
        text.at(position - 2).isHighSurrogate())
        return position - 2;
    return position - 1;
}

TextLimit::TextLimit(QTextDocument *document, int characters, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_characters(characters)
{
    // contentsChange tells where the change was; contentsChanged comes after it, once the
    // document is consistent again and may be edited.
    connect(document, &QTextDocument::contentsChange, this, &TextLimit::noteChange);
    connect(document, &QTextDocument::contentsChanged, this, &TextLimit::trimExcess);
}

void TextLimit::noteChange(int position, int, int added)
{
    m_insertStart = position;
    m_insertEnd = position + added;
}

void TextLimit::trimExcess()
{
    if (m_trimming)
        return;
    const int insertStart = m_insertStart;
    const int insertEnd = m_insertEnd;
    m_insertStart = m_insertEnd = -1;
    // The document's size in UTF-16 units is known at once and never counts fewer than the
    // characters: within the limit there is nothing to count.
    const int units = m_document->characterCount() - 1;
    if (units <= m_characters)
        return;
    int excess = documentCharacters() - m_characters;
    if (excess <= 0)
        return;
    // Take the excess off the end of what was just inserted, never more than it: text that was
    // there before stays. Without a known insertion, off the end of the text.
    const int start = insertStart < 0 ? 0 : qBound(0, insertStart, units);
    const int end = insertStart < 0 ? units : qBound(start, insertEnd, units);
    int cut = end;
    while (excess > 0 && cut > start) {
        cut = previousCharacter(cut, start);
        --excess;
    }
    if (cut == end)
        return;
    m_trimming = true;
    QTextCursor cursor(m_document);
    // One step of undo with the insertion it trims.
    cursor.joinPreviousEditBlock();
    cursor.setPosition(cut);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    m_trimming = false;
}

int TextLimit::documentCharacters() const
{
    int count = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        count += fnCharacterCount(block.text()) + 1; // the block and its separator
    return count - 1;                                // the last block has none
}

int TextLimit::previousCharacter(int position, int floor) const
{
    if (position - 2 >= floor && m_document->characterAt(position - 1).isLowSurrogate() &&
        m_document->characterAt(position - 2).isHighSurrogate())
        return position - 2;
    return position - 1;
}

#pragma once

#include <QObject>
#include <QStringView>

class QTextDocument;
class QWidget;

// Keeps a text box within a number of characters counted whole: a character beyond the basic
// plane (an emoji), two UTF-16 units, counts as one and is never cut in half. Typing, pasting
// and dropping past the limit are refused; of an insertion that does not fit whole, what fits
// stays and the rest is dropped from its end.
//
// A line box gets a CharacterLimitValidator. A multi-line box gets a TextLimit that watches its
// document: after each change it compares the document's size, which it knows at once, with
// the limit, and counts and trims only when the document has grown past it.
class TextLimit : public QObject
{
    Q_OBJECT

public:
    // Limits a QLineEdit, QPlainTextEdit or QTextEdit to that many characters; 0 lifts the
    // limit. A line box's validator is replaced. Other widgets are left alone.
    static void fnApply(QWidget *box, int characters);
    // The limit set on the box by fnApply; 0 when none.
    static int fnLimitOf(const QWidget *box);

    // The characters of a text, a surrogate pair counting as one.
    static int fnCharacterCount(QStringView text);
    // Where the character that ends at position starts (position - 2 for a surrogate pair),
    // never before floor.
    static int fnPreviousCharacter(QStringView text, int position, int floor = 0);

private:
    TextLimit(QTextDocument *document, int characters, QObject *parent);

    void noteChange(int position, int removed, int added);
    void trimExcess();
    int documentCharacters() const;
    int previousCharacter(int position, int floor) const;

    QTextDocument *m_document;
    int m_characters;
    int m_insertStart = -1; // the last insertion, in document positions
    int m_insertEnd = -1;
    bool m_trimming = false;
};

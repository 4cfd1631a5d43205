/*
 * Cuts a line box's text back to a limit of whole characters. The excess is removed first just
 * before the cursor, then from the end.
 */
#include "characterlimitvalidator.h"

#include "textlimit.h"

CharacterLimitValidator::CharacterLimitValidator(int characters, QObject *parent)
    : QValidator(parent)
    , m_characters(characters)
{}

QValidator::State CharacterLimitValidator::validate(QString &input, int &position) const
{
    // A text no longer in UTF-16 units than the limit cannot hold too many characters.
    if (input.size() <= m_characters)
        return Acceptable;
    int excess = TextLimit::fnCharacterCount(input) - m_characters;
    if (excess <= 0)
        return Acceptable;
    const int end = qBound(0, position, int(input.size()));
    int cut = end;
    // With a limit of 5, "abcdefg" with the cursor at 7 loses "fg", and the cursor ends at 5.
    while (excess > 0 && cut > 0) {
        cut = TextLimit::fnPreviousCharacter(input, cut);
        --excess;
    }
    input.remove(cut, end - cut);
    position = cut;
    // A cursor at the start leaves the excess at the end.
    while (excess > 0 && !input.isEmpty()) {
        input.truncate(TextLimit::fnPreviousCharacter(input, int(input.size())));
        --excess;
    }
    return Acceptable;
}

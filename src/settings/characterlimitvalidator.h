#pragma once

#include <QValidator>

// Holds a line box to a number of whole characters (a surrogate pair is one). A text past the
// limit is cut back at the cursor, which after typing, pasting or dropping stands at the end
// of what was inserted: so what does not fit of the insertion is dropped, and a text shown
// through setText loses its end. Set through TextLimit::fnApply.
class CharacterLimitValidator : public QValidator
{
    Q_OBJECT

public:
    CharacterLimitValidator(int characters, QObject *parent);

    int characters() const { return m_characters; }

    State validate(QString &input, int &position) const override;

private:
    int m_characters;
};

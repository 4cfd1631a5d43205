#pragma once

#include <QString>

class QWidget;

// The keystroke filter. Every text box declares its kind in its "Tag" property ("Integer",
// "Currency", "Date" ...); each typed character passes through fnValKey before the box sees it
// and is let through, changed (case, decimal or time separator) or swallowed (0). A paste is let
// through only when every character of the clipboard is allowed.
class cKeyValidator
{
public:
    // The control codes the filter knows besides printable characters.
    static constexpr int KeyCopy = 3;
    static constexpr int KeyBackspace = 8;
    static constexpr int KeyEnter = 13;
    static constexpr int KeyPaste = 22;
    static constexpr int KeyCut = 24;

    static inline const char *TagProperty = "Tag";

    // The one filter of the program.
    static cKeyValidator &instance();

    // The code to deliver for a key typed on screen (its focused control decides), 0 to swallow.
    int fnValKey(const QWidget *screen, int key) const;

    // The same for a given control; a control that is not a text box or an editable combo box
    // is never filtered.
    int fnValKeyFor(const QWidget *control, int key) const;

    // The characters a Tag allows; an empty text for kinds that filter nothing.
    static QString fnAllowedCharacters(const QString &tag);
    // True when the Tag is one the filter knows.
    static bool fnIsKnownTag(const QString &tag);

private:
    cKeyValidator() = default;
};

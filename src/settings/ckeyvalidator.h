#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class QWidget;

// The keystroke filter. Every text box declares its kind in its "Tag" property ("Integer",
// "Currency", "Date" ...); each typed character passes through fnValKey before the box sees it
// and is let through, changed (case, decimal or time separator) or swallowed (0). A paste is let
// through only when every character of the clipboard is allowed.
//
// Keys are Unicode code points: a character beyond the basic plane (an emoji) is one key,
// allowed or refused whole, never as two halves. No Tag's set holds such characters, so they
// pass only into boxes that filter nothing.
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
    // The Tag of a box that takes every character typed (a message's body): it names no kind,
    // so nothing is filtered, where a record editor gives an untagged box "Standard".
    static inline const char *FreeTag = "Free";

    // The one filter of the program.
    static cKeyValidator &instance();

    // The code to deliver for a key typed on screen (its focused control decides), 0 to swallow.
    // A "Currency" box refuses a second comma (or a first one), a "Time" box a second separator.
    int fnValKey(const QWidget *screen, int key) const;

    // The same for a given control; a control that is not a text box or an editable combo box
    // is never filtered.
    int fnValKeyFor(const QWidget *control, int key) const;

    // The paste rule for a text arriving in the control by other ways than a key (a drop): true
    // when the control filters nothing or allows every character of the text.
    bool fnAcceptsText(const QWidget *control, QStringView text) const;

    // The characters of a text as keys: a surrogate pair is one code, a lone half its own.
    static QList<int> fnCharacters(QStringView text);

    // The characters a Tag allows; an empty text for kinds that filter nothing.
    static QString fnAllowedCharacters(const QString &tag);
    // True when the Tag is one the filter knows.
    static bool fnIsKnownTag(const QString &tag);

private:
    cKeyValidator() = default;
};

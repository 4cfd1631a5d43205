/*
 * Filters keys and pasted text for text boxes by the box's Tag property. Each known tag names a
 * set of allowed characters and an optional case or separator change. fnValKeyFor resolves the
 * control, applies the change and checks the separator rules for amounts and times. It returns the
 * key to use, or 0 to drop it. fnAcceptsText checks a whole text the same way. Controls that are
 * not text boxes and unknown tags pass everything, while Locked refuses every key and text.
 */
#include "ckeyvalidator.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QVariant>

namespace {

enum class Change { None, Upper, Lower, DotToComma, ColonToDot };

struct Kind
{
    QString allowed;
    Change change = Change::None;
};

// A letter missing from these lists is refused under every tag built from them.
const QString Upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÝÇÑ");
const QString Lower = QStringLiteral("abcdefghijklmnñopqrstuvwxyzàáèéìíòóùú");
const QString Digits = QStringLiteral("0123456789");

const QHash<QString, Kind> &kinds()
{
    // Each tag maps to its allowed characters and to the change applied before the check. Locked
    // allows nothing, and Dir differs from Http only by also allowing the backslash and the space.
    static const QHash<QString, Kind> table = {
        {QStringLiteral("CodFisc"), {Upper + Digits, Change::Upper}},
        {QStringLiteral("Currency"), {Digits + QStringLiteral(","), Change::DotToComma}},
        {QStringLiteral("Date"), {Digits + QStringLiteral("/"), Change::None}},
        {QStringLiteral("Dir"),
         {Upper + Lower + Digits + QStringLiteral("@_-+%/=^#\\ .:,;!?'"), Change::None}},
        {QStringLiteral("Http"),
         {Upper + Lower + Digits + QStringLiteral("@_-+%/=^#.:,;!?'"), Change::None}},
        {QStringLiteral("Integer"), {Digits, Change::None}},
        {QStringLiteral("LCase"), {Lower, Change::Lower}},
        {QStringLiteral("Locked"), {QString(), Change::None}},
        {QStringLiteral("Phone"), {Digits + QStringLiteral("()/-"), Change::None}},
        {QStringLiteral("Serial"), {Upper + Digits + QStringLiteral("-"), Change::Upper}},
        {QStringLiteral("Standard"),
         {Upper + Lower + Digits + QStringLiteral("@_-+%/=^# .:,;!?'!£$%&/()=?'^[]@#§.,;:+-*/_<>"),
          Change::None}},
        {QStringLiteral("Time"), {Digits + QStringLiteral(":."), Change::ColonToDot}},
        {QStringLiteral("UCase"), {Upper, Change::Upper}},
    };
    return table;
}

QString textOfKey(int key)
{
    // Builds the text of one code point; one outside the basic plane becomes a surrogate pair that
    // contains can match.
    const char32_t code = char32_t(key);
    return QString::fromUcs4(&code, 1);
}

int changed(int key, Change change)
{
    // Keys that are not valid code points pass unchanged.
    if (key <= 0 || key > int(QChar::LastValidCodePoint))
        return key;
    const char32_t c = char32_t(key);
    switch (change) {
    case Change::Upper:
        // ñ becomes Ñ, which is in Upper; a letter with no single-character upper form stays as it
        // is.
        return int(QChar::toUpper(c));
    case Change::Lower:
        return int(QChar::toLower(c));
    case Change::DotToComma:
        return c == U'.' ? int(',') : key;
    case Change::ColonToDot:
        return c == U':' ? int('.') : key;
    case Change::None:
        break;
    }
    return key;
}

bool allows(const QString &allowed, int key)
{
    if (key <= 0 || key > int(QChar::LastValidCodePoint))
        return false;
    // A lone half of a pair is never a character of a set.
    if (QChar::isSurrogate(char32_t(key)))
        return false;
    return allowed.contains(textOfKey(key));
}

bool allowsAll(const QString &allowed, QStringView text)
{
    // Walks code points rather than UTF-16 units, so a pasted pair is checked as one character; an
    // empty text passes.
    for (const int key : cKeyValidator::fnCharacters(text)) {
        if (!allows(allowed, key))
            return false;
    }
    return true;
}

// The control the filter reads: the line edit inside an editable combo box is filtered by the
// combo box's Tag.
const QWidget *filteredControl(const QWidget *control)
{
    // Only a line edit whose direct parent is a combo box is redirected to it.
    if (control && qobject_cast<const QLineEdit *>(control)) {
        if (const auto *combo = qobject_cast<const QComboBox *>(control->parentWidget()))
            return combo;
    }
    return control;
}

// True for the controls the filter knows: text boxes and editable combo boxes.
bool isTextBox(const QWidget *control)
{
    if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control) ||
        qobject_cast<const QTextEdit *>(control))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(control);
    return combo && combo->isEditable();
}

// The text of a text box. Read only for the rules that need it, never for every key: the
// text of a long multi-line box is a copy of the whole document.
QString boxText(const QWidget *control)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(control))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(control))
        return rich->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    return QString();
}

// The text that stays beside a typed key: the box's text without its selection, which the key
// replaces.
QString textBesideSelection(const QWidget *control)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(control)) {
        QString text = line->text();
        // A line edit's selection is contiguous, so removing its length at selectionStart leaves
        // the text outside it.
        if (line->hasSelectedText())
            text.remove(line->selectionStart(), line->selectedText().size());
        return text;
    }
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control)) {
        QString text = plain->toPlainText();
        const QTextCursor cursor = plain->textCursor();
        // Without a selection, start and end are the same and nothing is removed.
        text.remove(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
        return text;
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
        if (const QLineEdit *line = combo->lineEdit())
            return textBesideSelection(line);
    }
    // For a QTextEdit the selection is not removed; its whole text is returned.
    return boxText(control);
}

} // namespace

cKeyValidator &cKeyValidator::instance()
{
    static cKeyValidator validator;
    return validator;
}

QString cKeyValidator::fnAllowedCharacters(const QString &tag)
{
    return kinds().value(tag).allowed;
}

bool cKeyValidator::fnIsKnownTag(const QString &tag)
{
    return kinds().contains(tag);
}

int cKeyValidator::fnValKey(const QWidget *screen, int key) const
{
    // The key is checked against the control that has focus on the screen; a null screen leaves
    // the key unchanged.
    return screen ? fnValKeyFor(screen->focusWidget(), key) : key;
}

int cKeyValidator::fnValKeyFor(const QWidget *control, int key) const
{
    control = filteredControl(control);
    if (!isTextBox(control))
        return key;
    const QString tag = control->property(TagProperty).toString();
    // Locked is checked before the table, so even copy, backspace and enter give 0.
    if (tag == QLatin1String("Locked"))
        return 0;
    const auto kind = kinds().constFind(tag);
    if (kind == kinds().cend())
        return key;

    // The change comes before every check, so in an upper-case box a typed "a" becomes "A" and
    // then passes the set.
    key = changed(key, kind->change);
    // An amount takes one comma, and not in an empty box: with "12,5" or an empty box, a typed
    // comma or dot gives 0, while "12" takes it.
    if (kind->change == Change::DotToComma && key == ',') {
        const QString text = boxText(control);
        if (text.contains(QLatin1Char(',')) || text.isEmpty())
            return 0;
    }
    // A time has one separator between hours and minutes.
    if (kind->change == Change::ColonToDot && key == '.') {
        // The text beside the selection is read, so typing over a selected separator still works:
        // in "12:30" with ":" selected, "." is accepted.
        const QString text = textBesideSelection(control);
        if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(':')))
            return 0;
    }
    // Copy, backspace, enter and cut pass whatever characters the set holds.
    if (key == KeyCopy || key == KeyBackspace || key == KeyEnter || key == KeyCut)
        return key;
    if (key == KeyPaste)
        return allowsAll(kind->allowed, QGuiApplication::clipboard()->text()) ? key : 0;
    return allows(kind->allowed, key) ? key : 0;
}

bool cKeyValidator::fnAcceptsText(const QWidget *control, QStringView text) const
{
    control = filteredControl(control);
    if (!isTextBox(control))
        return true;
    const QString tag = control->property(TagProperty).toString();
    if (tag == QLatin1String("Locked"))
        return false;
    const auto kind = kinds().constFind(tag);
    // An unknown tag accepts any text, as it accepts any key in fnValKeyFor.
    return kind == kinds().cend() || allowsAll(kind->allowed, text);
}

// Splits a text into code points, joining each high surrogate that is followed by a low one. A
// lone surrogate stays as its own value, which allows then refuses.
QList<int> cKeyValidator::fnCharacters(QStringView text)
{
    QList<int> keys;
    keys.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            keys << int(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            keys << int(c.unicode());
        }
    }
    return keys;
}

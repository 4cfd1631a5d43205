#include "ckeyvalidator.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

#include <optional>

namespace {

enum class Change { None, Upper, Lower, DotToComma, ColonToDot };

struct Kind
{
    QString allowed;
    Change change = Change::None;
};

const QString Upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÝÇÑ");
const QString Lower = QStringLiteral("abcdefghijklmnñopqrstuvwxyzàáèéìíòóùú");
const QString Digits = QStringLiteral("0123456789");

const QHash<QString, Kind> &kinds()
{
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

int changed(int key, Change change)
{
    if (key <= 0 || key > 0xFFFF)
        return key;
    const QChar c(key);
    switch (change) {
    case Change::Upper:
        return c.toUpper().unicode();
    case Change::Lower:
        return c.toLower().unicode();
    case Change::DotToComma:
        return c == QLatin1Char('.') ? int(',') : key;
    case Change::ColonToDot:
        return c == QLatin1Char(':') ? int('.') : key;
    case Change::None:
        break;
    }
    return key;
}

bool allows(const QString &allowed, int key)
{
    return key > 0 && key <= 0xFFFF && allowed.contains(QChar(key));
}

// The text of a text box or of an editable combo box; nothing for any other control.
std::optional<QString> boxText(const QWidget *control)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(control))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(control))
        return rich->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
        if (combo->isEditable())
            return combo->currentText();
    }
    return std::nullopt;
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
    return screen ? fnValKeyFor(screen->focusWidget(), key) : key;
}

int cKeyValidator::fnValKeyFor(const QWidget *control, int key) const
{
    // The line edit inside an editable combo box is filtered by the combo box's Tag.
    if (control && qobject_cast<const QLineEdit *>(control)) {
        if (const auto *combo = qobject_cast<const QComboBox *>(control->parentWidget()))
            control = combo;
    }
    const std::optional<QString> text = boxText(control);
    if (!text)
        return key;
    const QString tag = control->property(TagProperty).toString();
    if (tag == QLatin1String("Locked"))
        return 0;
    const auto kind = kinds().constFind(tag);
    if (kind == kinds().cend())
        return key;

    key = changed(key, kind->change);
    if (kind->change == Change::DotToComma && key == ',' &&
        (text->contains(QLatin1Char(',')) || text->isEmpty()))
        return 0;
    if (key == KeyCopy || key == KeyBackspace || key == KeyEnter || key == KeyCut)
        return key;
    if (key == KeyPaste) {
        const QString clip = QGuiApplication::clipboard()->text();
        for (const QChar c : clip) {
            if (!kind->allowed.contains(c))
                return 0;
        }
        return key;
    }
    return allows(kind->allowed, key) ? key : 0;
}

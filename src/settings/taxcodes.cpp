/*
 * Checks Italian tax identifiers and invoice codes. Each test first matches the whole text against
 * a pattern, and the identifiers then recompute their check character. The lists of allowed codes
 * are built on first use and kept in function statics, so every call returns the same list.
 */
#include "taxcodes.h"

#include <QRegularExpression>

#include <algorithm>

namespace mdlTaxCodes {

namespace {

bool matches(const QString &text, const char *pattern)
{
    // anchoredPattern requires the whole text to match, not just a part of it; the expression is
    // compiled again on every call.
    const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    return expression.match(text).hasMatch();
}

// The value of a character of a person's tax code in an odd position (1st, 3rd ...), counted
// from 1; digits count as the letters of the same rank.
int oddValue(int rank)
{
    static const int values[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                   20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    return values[rank];
}

int rankOf(QChar c)
{
    // Digits give 0 to 9 and capitals give 0 to 25; callers have already matched the text against
    // a pattern, so no other character arrives here.
    return c.isDigit() ? c.digitValue() : c.unicode() - 'A';
}

QStringList numbered(const char *prefix, int first, int last,
                     std::initializer_list<int> skipped = {})
{
    QStringList codes;
    for (int i = first; i <= last; ++i) {
        if (std::find(skipped.begin(), skipped.end(), i) == skipped.end())
            codes << QStringLiteral("%1%2")
                         .arg(QString::fromLatin1(prefix))
                         .arg(i, 2, 10, QLatin1Char('0'));
    }
    return codes;
}

} // namespace

QString fnCode(const QString &text)
{
    QString code = text.toUpper();
    code.remove(QLatin1Char(' '));
    return code;
}

QString fnVatNumberOf(const QString &text)
{
    const QString code = fnCode(text);
    // Only a thirteen-character code starting with "IT" (that is, "IT" before eleven characters)
    // loses the prefix; anything else comes back unchanged.
    return code.size() == 13 && code.startsWith(QLatin1String("IT")) ? code.mid(2) : code;
}

bool fnIsVatNumber(const QString &text)
{
    if (!matches(text, "[0-9]{11}"))
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int digit = text.at(i).digitValue();
        // The 2nd, 4th and following even-placed digits are doubled, less 9 when above 9. For
        // 1234567890 the sum is 47, so the check digit is (10 - 7) % 10 = 3 and 12345678903
        // passes.
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return (10 - sum % 10) % 10 == text.at(10).digitValue();
}

bool fnIsTaxCode(const QString &text)
{
    if (text.size() == 11)
        return fnIsVatNumber(text);
    // Digits of the date and the place may be replaced by letters (homonyms).
    if (!matches(text,
                 "[A-Z]{6}[0-9LMNPQRSTUV]{2}[A-EHLMPRST][0-9LMNPQRSTUV]{2}[A-Z][0-9LMNPQRSTUV]{3}"
                 "[A-Z]"))
        return false;
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const int rank = rankOf(text.at(i));
        // The index i counts from 0, so even values of i are the odd positions, which are valued
        // by the table; the other positions count their plain rank. The check letter is 'A' plus
        // the sum modulo 26.
        sum += i % 2 == 0 ? oddValue(rank) : rank;
    }
    return text.at(15) == QLatin1Char('A' + sum % 26);
}

bool fnIsRecipientCode(const QString &text)
{
    return matches(text, "[A-Z0-9]{6,7}");
}

bool fnIsAdministrationCode(const QString &text)
{
    return matches(text, "[A-Z0-9]{6}");
}

bool fnIsMailAddress(const QString &text)
{
    // The domain needs at least one dot and no empty part between dots.
    return text.size() <= 256 && matches(text, "[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+");
}

bool fnIsTwoLetters(const QString &text)
{
    return matches(text, "[A-Z]{2}");
}

const QStringList &fnRegimes()
{
    // RF03 is no longer in use.
    static const QStringList codes = numbered("RF", 1, 19, {3});
    return codes;
}

const QStringList &fnNatures()
{
    static const QStringList codes = {
        QStringLiteral("N1"),   QStringLiteral("N2.1"), QStringLiteral("N2.2"),
        QStringLiteral("N3.1"), QStringLiteral("N3.2"), QStringLiteral("N3.3"),
        QStringLiteral("N3.4"), QStringLiteral("N3.5"), QStringLiteral("N3.6"),
        QStringLiteral("N4"),   QStringLiteral("N5"),   QStringLiteral("N6.1"),
        QStringLiteral("N6.2"), QStringLiteral("N6.3"), QStringLiteral("N6.4"),
        QStringLiteral("N6.5"), QStringLiteral("N6.6"), QStringLiteral("N6.7"),
        QStringLiteral("N6.8"), QStringLiteral("N6.9"), QStringLiteral("N7")};
    return codes;
}

const QStringList &fnPaymentMethods()
{
    static const QStringList codes = numbered("MP", 1, 23);
    return codes;
}

} // namespace mdlTaxCodes

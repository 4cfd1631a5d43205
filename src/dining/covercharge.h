#pragma once

#include <QString>

#include <optional>

// The cover charge: a preference of the company, shared by every terminal, naming the menu item
// of one cover and whether the bill of a table charges it.
namespace mdlTavoli {

struct CoverCharge
{
    qint64 item = 0; // IDVoceDiMenu of a cover; 0: none
    bool charged = false;
    bool operator==(const CoverCharge &) const = default;
};

// The company's cover charge; nullopt when the database cannot be read.
std::optional<CoverCharge> fnCoverCharge();
// Stores the cover charge in the company's record, in a transaction of its own.
bool fnSetCoverCharge(const CoverCharge &charge);

// The menu item whose internal code is `code` (compared as the lists compare text); 0 when
// there is none.
qint64 fnItemByCode(const QString &code);
// The internal code of a menu item; "" when there is none.
QString fnItemCode(qint64 item);

// Inside the caller's transaction, as the bill is asked for: when covers are charged, adds to
// the table's orders one served row of the cover item for each cover, unless the orders already
// hold that item or the table has no covers. The kitchen never hears of it. False when the
// database refuses.
bool fnAddCovers(qint64 idTavolo);

} // namespace mdlTavoli

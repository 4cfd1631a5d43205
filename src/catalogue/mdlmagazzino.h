#pragma once

#include "settings/quantity.h"

#include <QDate>
#include <QList>
#include <QString>

// The stock of the menu items: three warehouses held in the item's own fields (dScorta1 ..
// dScorta3), every change also written as a movement. Used by the item screen for the opening
// stock and by the load and unload dialog.
namespace mdlMagazzino {

constexpr int Warehouses = 3;

enum class Direction { Load, Unload };

// One movement of one item in one warehouse.
struct Movement
{
    qint64 item = 0;
    int warehouse = 1;
    Direction direction = Direction::Load;
    Quantity quantity = {};
    QString description;
};

// The stock field of a warehouse: "dScorta1" .. "dScorta3".
QString fnStockField(int warehouse);

// "[Magazzino 2] Scarico n. 3": the warehouse word and the operation's text as the caller's
// language section gives them.
QString fnMovementText(const QString &warehouseWord, int warehouse, const QString &operation,
                       Quantity quantity);

// Writes the movements dated today, their keys asked all at once, each with its quantity on its
// side and 0 on the other. Runs inside the caller's transaction; false on the first failure.
bool fnWriteMovements(const QList<Movement> &movements);

// Why a booking wrote nothing.
enum class Refusal {
    None,
    ItemGone, // the item is not there (any more)
    Busy,     // another program holds the database
    Database, // the database refused the write
};

// Books a movement as one transaction: the item's stock in the warehouse moved by the quantity
// (never below 0: a larger unload leaves 0 while the movement keeps the whole quantity), its VAT
// rate and unit set to the given ones, and the movement written. False, with nothing written,
// when the item does not exist or the database refuses; *refusal (if given) says which.
bool fnBook(const Movement &movement, qint64 vatRate, qint64 unit, Refusal *refusal = nullptr);

// True when the item has stock movements.
bool fnHasMovements(qint64 item);

} // namespace mdlMagazzino

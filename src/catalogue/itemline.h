#pragma once

#include "settings/money.h"
#include "settings/quantity.h"

#include <QString>

// One line of a list of items: a row of a set menu, of a fiscal document or of a table's
// orders, as the row dialog hands it over and as the lists hold it. Every value is kept typed,
// so that no screen reads a value back out of the text it shows.
struct ItemLine
{
    // Identifies the line in its list (25 characters, see ItemLineModel::makeKey); empty for a
    // line not yet in a list.
    QString key = {};
    qint64 item = 0; // the menu item it was made from; 0 for a free-text line
    QString internalCode = {};
    QString barcode = {};
    QString description = {};
    Money price = {}; // unit price, VAT included
    Quantity quantity = {};
    Money total = {}; // VAT included; price x quantity to the cent
    qint64 unit = 0;  // IDUnitaDiMisura; 0 for none
    qint64 vat = 0;   // IDAliquotaIVA; a key that names no rate counts as no VAT
    // What an order row carries besides: its stored key (0 for any other line), the quantity
    // served, the waiter's note, what the kitchen has been told of and what has been billed.
    qint64 order = 0;
    Quantity served = {};
    QString note = {};
    Quantity sent = {};
    Quantity billed = {};

    // The line's total worked out again from its price and quantity; nothing beyond the
    // largest amount.
    std::optional<Money> computedTotal() const { return price.checkedTimes(quantity); }
    // "Servito": everything ordered has been served.
    bool isServed() const { return served == quantity; }
    bool operator==(const ItemLine &) const = default;
};

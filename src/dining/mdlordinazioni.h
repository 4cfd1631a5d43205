#pragma once

#include "mdltavoli.h"
#include "orderlist.h"

#include <optional>

// Reading and writing the orders of one table.
namespace mdlOrdinazioni {

// The table's orders in the order they were taken; nullopt when the database cannot be read.
std::optional<OrderList> fnReadOrders(qint64 idTavolo);

// Writes the list as the table's orders: rows whose values changed are updated in place, new
// rows inserted with the lowest free keys, rows no longer listed deleted; an unchanged row keeps
// its key and is not written. With them the table's customer, covers and the situation the
// confirmed rows lead to, all in one transaction, provided the table is still as read (its
// situation, occupancy and order rows) and takes orders. What changed for the kitchen goes
// into the outbox in the same transaction, one ticket per department with a printer, and the
// rows are then stored as told. False, with nothing written, when the
// table changed since (change then says how, and None otherwise), does not take orders or the
// database refuses; result, when given, says which.
bool fnWriteOrders(qint64 idTavolo, const mdlTavoli::TableState &read, const OrderList &orders,
                   qint64 customer, int covers, mdlTavoli::TableChange *change = nullptr,
                   mdlTavoli::MoveResult *result = nullptr);

} // namespace mdlOrdinazioni

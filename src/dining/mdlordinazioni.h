#pragma once

#include "orderlist.h"

#include <optional>

// Reading and writing the orders of one table.
namespace mdlOrdinazioni {

// The table's orders in the order they were taken; nullopt when the database cannot be read.
std::optional<OrderList> fnReadOrders(qint64 idTavolo);

// Replaces the table's orders with the rows of the list (taking the lowest free keys) and writes
// the table's customer, covers and the situation the rows call for, all in one transaction.
// False, with nothing written, when the table no longer exists or the database refuses.
bool fnWriteOrders(qint64 idTavolo, const OrderList &orders, qint64 customer, int covers);

} // namespace mdlOrdinazioni

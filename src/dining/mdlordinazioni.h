#pragma once

#include "mdltavoli.h"
#include "orderlist.h"

#include <optional>

// Reading and writing the orders of one table.
namespace mdlOrdinazioni {

// The table's orders in the order they were taken; nullopt when the database cannot be read.
std::optional<OrderList> fnReadOrders(qint64 idTavolo);

// Replaces the table's orders with the rows of the list (taking the lowest free keys) and writes
// the table's customer, covers and the situation the rows call for, all in one transaction,
// provided the table is still as read (its situation, occupancy and order rows) when the write
// begins. False, with nothing written, when the table changed since (change then says how, and
// None otherwise) or the database refuses.
bool fnWriteOrders(qint64 idTavolo, const mdlTavoli::TableState &read, const OrderList &orders,
                   qint64 customer, int covers, mdlTavoli::TableChange *change = nullptr);

} // namespace mdlOrdinazioni

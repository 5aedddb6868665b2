#pragma once

#include <QString>

namespace sicom {

// SQL pieces the expenditure files (EMP, ANL, LQD, ALQ, OPS, AOP) share, so a
// commitment is described the same way in every file. Arguments are the
// aliases the statement gives the tables.

// The court's unit code of an expense item (DESDIS): its organ, a zero, its unit.
QString UnitCodeSql(const QString &item);

// Joins FONCODIGO as `source`: the item's resource source, or the
// commitment's own (DESPES.FRC) when the item has none.
QString ResourceSourceJoin(const QString &source, const QString &item, const QString &commitment);

// The payment kind of a commitment (DESPES) on its item (DESDIS), first match:
// '2' principal of debt (element 71), '3' extra-budgetary outside the carried-over
// balances, '4' / '5' carried over processed / not processed (3211...), '1' budget.
QString PaymentKindSql(const QString &commitment, const QString &item);

// The reduced code (codReduzido) of a liquidation, a cancellation or a payment
// item: the commitment key followed by the item's number in five digits
// (commitment 12, item 3: 1200003). It tells apart two items of one commitment
// in the same month and gives the same code every time the month is generated.
// A commitment's own row (a 'DA' return) takes item number 0.
QString ItemCodeSql(const QString &commitmentKey, const QString &itemNumber);

} // namespace sicom

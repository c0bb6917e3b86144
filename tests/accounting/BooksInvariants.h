// The books' invariants: what must hold after any sequence of postings, edits and deletions.
#pragma once

#include <QStringList>
#include <QtTest>

#include "data/Database.h"

namespace vrn::test {

// One text per broken rule and row; empty when the books hold:
// - every detail account's bed and bes equal the sums of its lines, and lines stand on detail accounts;
// - every pair is two lines linked to each other by id_sanad_vabaste, on opposite sides of one amount,
//   with one voucher number, date, serial and cheque, and cash or bank links crossed (each line holds
//   the other's account); a line outside a pair has no link;
// - a voucher made only of pairs balances;
// - id_kharj_chek, radif, hesab.date and hesab.time stay empty.
QStringList booksViolations(TDatabase& db = TDatabase::instance());

} // namespace vrn::test

// Fails the test with the broken rules listed.
#define VRN_VERIFY_BOOKS()                                                                                   \
    do {                                                                                                     \
        const QStringList vrnBroken = vrn::test::booksViolations();                                          \
        QVERIFY2(vrnBroken.isEmpty(), qPrintable(vrnBroken.join(QLatin1Char('\n'))));                        \
    } while (false)

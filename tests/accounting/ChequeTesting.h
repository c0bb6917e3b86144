// Driving the cheque windows in tests: a cheque typed in, found by serial, chosen and ticked in a register.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "accounting/ChequeGrid.h"
#include "accounting/ChequeRegister.h"
#include "accounting/WindowTesting.h"
#include "data/PagedQueryModel.h"
#include "support/TickedGrids.h"

namespace vrn::test {

// A cheque's fields typed into a cheque window.
inline void typeCheque(QWidget* w, const QString& serial, const QString& amount)
{
    child<QComboBox>(w, QStringLiteral("bank_name"))->setEditText(QStringLiteral("ملت"));
    child<QComboBox>(w, QStringLiteral("bank_shobe"))->setEditText(QStringLiteral("مرکزی"));
    child<QLineEdit>(w, QStringLiteral("hesab_chek"))->setText(QStringLiteral("4411"));
    child<QLineEdit>(w, QStringLiteral("serial_chek"))->setText(serial);
    child<QLineEdit>(w, QStringLiteral("mablagh_chek"))->setText(amount);
}

inline qint64 chequeId(const QString& serial)
{
    return db()
        .scalar(QStringLiteral("SELECT id_chek FROM chek WHERE serial_chek = ?"), {serial})
        .toLongLong();
}

// Makes the cheque the register's current row.
inline void makeCurrent(ChequeRegister* r, qint64 id)
{
    auto* grid = child<QTableView>(r, QStringLiteral("DBGridEh1"));
    const int row = r->model()->rowOfId(id);
    QVERIFY(row >= 0);
    grid->setCurrentIndex(grid->model()->index(row, 1));
}

// Ticks or unticks a cheque with a click on its row number.
inline void tick(ChequeRegister* r, qint64 id, bool on = true)
{
    const int row = r->model()->rowOfId(id);
    QVERIFY(row >= 0);
    if (r->model()->isTicked(id) != on)
        clickRowNumber(child<QTableView>(r, QStringLiteral("DBGridEh1")), row);
    QCOMPARE(r->model()->isTicked(id), on);
}

// Lists the cheques of every state.
inline void tickAllStates(ChequeRegister* r)
{
    for (QCheckBox* box : r->findChildren<QCheckBox*>())
        if (!box->isChecked())
            box->click();
}

} // namespace vrn::test

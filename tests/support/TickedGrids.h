// Ticking a row of a ticked grid as the user does: a click on the row's number.
#pragma once

#include <QHeaderView>
#include <QTableView>
#include <QtTest>

namespace vrn::test {

inline void clickRowNumber(QTableView* grid, int row)
{
    QVERIFY(row >= 0 && row < grid->model()->rowCount());
    QHeaderView* numbers = grid->verticalHeader();
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      QPoint(numbers->width() / 2, numbers->sectionViewportPosition(row) + 5));
}

} // namespace vrn::test

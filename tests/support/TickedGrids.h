// Ticking a row of a ticked grid as the user does: a click in the middle of the row's number.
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
                      QPoint(numbers->width() / 2,
                             numbers->sectionViewportPosition(row) + numbers->sectionSize(row) / 2));
}

} // namespace vrn::test

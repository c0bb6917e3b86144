/*
 * Assembles one page of a results window from a ready grid and ready buttons. The labels come
 * first, then the count is tied to the grid's model, and nested layouts place everything under one
 * page widget. The page is returned without a parent, so the caller has to place or delete it;
 * grid, labels and buttons become its children and go with it.
 */
#include "search/ResultPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "search/ResultGrid.h"

namespace vrn {

QWidget* resultPage(const QString& name, const QString& heading, const QString& headingName,
                    const QString& countName, ResultGrid* grid, const QList<QPushButton*>& tools)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    QLabel* headingLabel = namedLabel(headingName, heading, page);
    auto* countCaption = new QLabel(QStringLiteral("تعداد رکورد:"), page);
    QLabel* count = namedLabel(countName, QStringLiteral("0"), page);
    // The count follows the list, a refresh in place too.
    QAbstractItemModel* model = grid->model();
    const auto recount = [label = count, model] { label->setText(QString::number(model->rowCount())); };
    // The label is the context object of the connections, so they end when it is destroyed.
    QObject::connect(model, &QAbstractItemModel::modelReset, count, recount);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, count, recount);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, count, recount);
    grid->setParent(page);

    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(headingLabel);
    headingRow->addStretch(1);
    headingRow->addWidget(countCaption);
    headingRow->addWidget(count);
    auto* toolbox = new QVBoxLayout;
    for (int i = 0; i < tools.size(); ++i) {
        // Placed before the last button, the stretch takes the free height and pushes that button
        // down.
        if (i == tools.size() - 1)
            toolbox->addStretch(1);
        tools.at(i)->setParent(page);
        toolbox->addWidget(tools.at(i));
    }
    auto* body = new QHBoxLayout;
    body->addWidget(grid, 1);
    body->addLayout(toolbox);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(headingRow);
    layout->addLayout(body, 1);
    return page;
}

} // namespace vrn

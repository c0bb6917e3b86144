// The advanced search's results: owners' files and applicants' requests on two pages, each list in a
// model of this window's own, sorted by title clicks.
#pragma once

#include <QWidget>

#include "search/SearchCriteria.h"
#include "search/SearchStore.h"

class QPushButton;
class QTabWidget;

namespace vrn {

class ResultGrid;

class TF_jostojoo_pish_natije : public QWidget
{
    Q_OBJECT
public:
    explicit TF_jostojoo_pish_natije(const SearchCriteria& criteria, QWidget* parent = nullptr);

    // A fresh instance in place of the current one (deleted later), shown maximised; it searches.
    static TF_jostojoo_pish_natije* open(const SearchCriteria& criteria);

    // For printing and export: the criteria searched, a page's grid (its model, columns and ticked
    // keys) and its print and export buttons, which have no action of their own yet.
    const SearchCriteria& criteria() const { return m_criteria; }
    ResultGrid* grid(SearchList list) const;
    QList<QPushButton*> printButtons(SearchList list) const;
    QTabWidget* pages() const { return m_pages; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Page
    {
        SearchList list;
        ResultGrid* grid;
        QList<QPushButton*> printing;
    };

    QWidget* makePage(SearchList list, const QString& name, const QString& heading, const QString& headingName,
                      const QString& countName, const QString& gridName, const QList<QPushButton*>& tools,
                      const QList<QPushButton*>& printing);
    void FormShow();
    void search(SearchList list);
    void archive(SearchList list);
    void run(const std::function<void()>& body);

    SearchCriteria m_criteria;
    QTabWidget* m_pages;
    QList<Page> m_lists;
};

} // namespace vrn

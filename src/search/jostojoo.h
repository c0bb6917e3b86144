// The quick search: one text searched in persons, active owners' files and active requests at once.
#pragma once

#include <QWidget>

#include "search/SearchStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vrn {

class ResultGrid;

class TF_jostojoo : public QWidget
{
    Q_OBJECT
public:
    explicit TF_jostojoo(QWidget* parent = nullptr);

    // Shows a fresh instance in place of the current one, maximised.
    static TF_jostojoo* open();

    ResultGrid* grid(SearchList list) const;
    // Runs the search with the typed text and the chosen user (texts of one or two characters do not).
    void Edit1Change();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page
    {
        SearchList list;
        ResultGrid* grid;
    };

    QWidget* makePage(const QString& name, SearchList list, const QString& heading,
                      const QString& headingName, const QString& countName, const QString& gridName,
                      const QList<QPushButton*>& tools);
    QPushButton* button(const QString& name, const QString& caption);
    void FormShow();
    void BitBtn1Click();
    void Label2Click();
    void escape();
    // Runs a handler so that no failure leaves it.
    void run(const std::function<void()>& body);

    QLineEdit* m_text;
    QComboBox* m_users;
    QTabWidget* m_pages;
    QLabel* m_personsHeading;
    QList<Page> m_lists;
    bool m_clientSort = true;
};

} // namespace vrn

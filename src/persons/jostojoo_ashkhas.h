// The person picker: lists the persons matching the typed text and hands the chosen one back.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QTableView;

namespace vrn {

class PagedQueryModel;

class TF_jostojoo_ashkhas : public QWidget
{
    Q_OBJECT
public:
    explicit TF_jostojoo_ashkhas(QWidget* parent = nullptr);

    // Shows a fresh picker in place of the current one with the text typed so far. The pick goes to the
    // receiver of the token waiting now (PersonHandBack), so the caller sets its token first.
    static TF_jostojoo_ashkhas* open(const QString& text);
    // Closes the current picker, if one is open.
    static void closeCurrent();

    QString token() const { return m_token; }
    PagedQueryModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edit1Change();
    void DBGridEh1DblClick();
    void DBGridEh1TitleClick(int column);

    QString m_token;
    QLineEdit* m_Edit1;
    QTableView* m_DBGridEh1;
    PagedQueryModel* m_model;
    bool m_centred = false;
};

} // namespace vrn

// The archive dialog: a reason, an optional reminder date, and the archiving of one file or request.
#pragma once

#include <QWidget>

#include "search/SearchStore.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vrn {

class TF_Arshiv : public QWidget
{
    Q_OBJECT
public:
    // Archives the file or request with this key, whatever row its list shows meanwhile.
    TF_Arshiv(SearchList list, qint64 id, QWidget* parent = nullptr);

    SearchList list() const { return m_list; }
    qint64 recordId() const { return m_id; }
    // True once the record was archived.
    bool archived() const { return m_archived; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void CheckBox1Click();
    void BitBtn3Click();

    SearchList m_list;
    qint64 m_id;
    bool m_archived = false;
    QComboBox* m_reason;
    QCheckBox* m_remind;
    QList<QWidget*> m_dateControls;
    QComboBox* m_day;
    QComboBox* m_month;
    QComboBox* m_year;
};

} // namespace vrn

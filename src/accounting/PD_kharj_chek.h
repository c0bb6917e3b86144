// The spending window: received cheques without action passed on in a payment.
#pragma once

#include <optional>

#include "accounting/BooksWindow.h"
#include "accounting/VoucherStore.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace vrn {

class TickedQueryModel;

class TF_PD_kharj_chek : public BooksWindow
{
    Q_OBJECT
public:
    explicit TF_PD_kharj_chek(const TreasuryHeader& header, QWidget* parent = nullptr);
    static TF_PD_kharj_chek* create(const TreasuryHeader& header);

    std::optional<qint64> postedVoucher() const { return m_posted; }
    // The chosen cheques, each once, in the order they were added.
    QList<qint64> chosen() const { return m_chosen; }

protected:
    void firstShown() override;

private:
    void search();
    void add();
    void remove();
    void rebuild();
    void save();

    TreasuryHeader m_header;
    std::optional<qint64> m_posted;
    QList<qint64> m_chosen;
    QLineEdit* m_Edit1;
    QTableView* m_DBGridEh1;
    QTableView* m_DBGridEh2;
    TickedQueryModel* m_found;
    TickedQueryModel* m_chosenModel;
    QPushButton* m_BitBtn1;
    QPushButton* m_BitBtn2;
    QPushButton* m_BitBtn3;
};

} // namespace vrn

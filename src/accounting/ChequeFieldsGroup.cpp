/*
 * The group of cheque fields that a window embeds to show, check and read back a cheque. A host
 * calls fillNames() to offer known banks and branches, show() to put a stored cheque into the
 * controls, then check() and fields() when saving. check() should come first, since fields() turns
 * an unreadable amount into 0 without complaint. Nothing is written to the database here; that is
 * left to the host.
 */
#include "accounting/ChequeFieldsGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "common/ColumnLengths.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/DigitsValidator.h"
#include "common/HandlerGuard.h"
#include "common/NumberEdit.h"
#include "data/Database.h"

namespace vrn {
namespace {

namespace Texts {
const QString group = QStringLiteral("مشخصات چک");
const QString dateChek = QStringLiteral("تاریخ چک");
const QString bankName = QStringLiteral("نام بانک");
const QString bankShobe = QStringLiteral("نام شعبه");
const QString shobeCode = QStringLiteral("کد شعبه");
const QString hesabChek = QStringLiteral("شماره حساب");
const QString serial = QStringLiteral("سریال");
const QString amount = QStringLiteral("مبلغ");
const QString info = QStringLiteral("توضیحات");
const QString noAmount = QStringLiteral("مبلغ وارد نشده است!");
const QString noBank = QStringLiteral("نام بانک وارد نشده است!");
const QString noShobe = QStringLiteral("نام شعبه وارد نشده است!");
const QString noHesab = QStringLiteral("شماره حساب وارد نشده است!");
const QString noSerial = QStringLiteral("سریال چک وارد نشده است!");
} // namespace Texts

QComboBox* nameList(const QString& name, QWidget* parent)
{
    auto* c = namedList(name, {}, parent);
    // Names outside the list may be typed, and NoInsert keeps them from being added to it when
    // Enter is pressed.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

void fill(QComboBox* list, QStringList names)
{
    // Kept because refilling an empty combo box selects its first item, which would replace the
    // text already there with the first name.
    const QString typed = list->currentText();
    // Duplicates are matched with case, while the sort ignores it, so names that differ only in
    // case both stay.
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    list->clear();
    list->addItems(names);
    list->setEditText(typed);
}

} // namespace

ChequeFieldsGroup::ChequeFieldsGroup(QWidget* parent, bool chequeDateNames) : QGroupBox(Texts::group, parent)
{
    // The cheque names set this date's lists apart by object name; otherwise DateLists uses its
    // own defaults.
    m_date = chequeDateNames ? new DateLists(this, QStringLiteral("day_chek"), QStringLiteral("month_chek"),
                                             QStringLiteral("year_chek"))
                             : new DateLists(this);
    m_bank_name = nameList(QStringLiteral("bank_name"), this);
    m_bank_shobe = nameList(QStringLiteral("bank_shobe"), this);
    m_shobe_code = namedEdit(QStringLiteral("shobe_code"), this);
    m_hesab_chek = namedEdit(QStringLiteral("hesab_chek"), this);
    m_serial_chek = namedEdit(QStringLiteral("serial_chek"), this);
    // A validator limits typing, not setText(), so a stored value with other characters is still
    // shown by show().
    for (QLineEdit* digits : {m_shobe_code, m_hesab_chek, m_serial_chek})
        digits->setValidator(new DigitsValidator(digits));
    m_mablagh_chek = new NumberEdit(this);
    m_mablagh_chek->setObjectName(QStringLiteral("mablagh_chek"));
    m_info_chek = namedEdit(QStringLiteral("info_chek"), this);
    // Runs once the edits exist, as lengths can only be applied to controls already created under
    // this group.
    guarded([this] { applyColumnLengths(this, TDatabase::instance().columnLengths(QStringLiteral("chek"))); },
            this);
    auto* g = new QGridLayout(this);
    const QList<QPair<QString, QWidget*>> rows = {
        {Texts::dateChek, m_date},        {Texts::bankName, m_bank_name},   {Texts::bankShobe, m_bank_shobe},
        {Texts::shobeCode, m_shobe_code}, {Texts::hesabChek, m_hesab_chek}, {Texts::serial, m_serial_chek},
        {Texts::amount, m_mablagh_chek},  {Texts::info, m_info_chek},
    };
    // The position in the list is the grid row, so moving an entry moves its field; a host may add
    // rows after the last one.
    for (int r = 0; r < rows.size(); ++r) {
        g->addWidget(new QLabel(rows[r].first, this), r, 0);
        g->addWidget(rows[r].second, r, 1);
    }
}

void ChequeFieldsGroup::fillNames(ChequeStore& store)
{
    fill(m_bank_name, store.bankNames());
    fill(m_bank_shobe, store.branchNames());
}

void ChequeFieldsGroup::show(const StoredCheque& c)
{
    m_date->setStoredText(c.fields.dateChek);
    // Set as text, not chosen from the list, so a bank the list does not contain still appears.
    m_bank_name->setEditText(c.fields.bankName);
    m_bank_shobe->setEditText(c.fields.bankShobe);
    m_shobe_code->setText(c.fields.shobeCode);
    m_hesab_chek->setText(c.fields.hesabChek);
    m_serial_chek->setText(c.fields.serial);
    m_mablagh_chek->setValue(c.fields.amount);
    m_info_chek->setText(c.fields.info);
}

ChequeFields ChequeFieldsGroup::fields() const
{
    ChequeFields f;
    f.bankName = m_bank_name->currentText();
    f.bankShobe = m_bank_shobe->currentText();
    f.shobeCode = m_shobe_code->text();
    f.hesabChek = m_hesab_chek->text();
    f.serial = m_serial_chek->text();
    f.dateChek = m_date->storedText();
    f.info = m_info_chek->text();
    // Parsed from the text, as check() does, so both see the same amount.
    f.amount = VoucherStore::parseAmount(m_mablagh_chek->text()).value_or(0);
    return f;
}

// Returns the message for the first problem in the order tested, or an empty text when all is
// well. The date, branch code and description are not tested, so they may be left blank.
QString ChequeFieldsGroup::check()
{
    // An empty amount becomes 0 in the box too, and the test below then refuses it: "" turns into
    // "0", parses to 0 and returns the no-amount message.
    if (m_mablagh_chek->text().isEmpty())
        m_mablagh_chek->setText(QStringLiteral("0"));
    const std::optional<qint64> amount = VoucherStore::parseAmount(m_mablagh_chek->text());
    if (!amount || *amount == 0)
        return Texts::noAmount;
    if (m_bank_name->currentText().isEmpty())
        return Texts::noBank;
    if (m_bank_shobe->currentText().isEmpty())
        return Texts::noShobe;
    if (m_hesab_chek->text().isEmpty())
        return Texts::noHesab;
    if (m_serial_chek->text().isEmpty())
        return Texts::noSerial;
    return {};
}

} // namespace vrn

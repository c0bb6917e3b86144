/*
 * Edits the amount, date and texts of a line that is stored with a partner, for both bank and cash
 * lines. The constructor builds the controls and calls fill, which keeps the line as stored in
 * m_line and the columns as shown in m_shown. save checks the entries, works out the difference
 * from m_shown and gives it to VoucherStore together with m_line. On a conflict, fill can be run
 * again with the newer line, which renews both.
 */
#include "accounting/PairedLineEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/Errors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/RightsGuard.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/RecordEdit.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ویرایش سند");
const QString amount = QStringLiteral("مبلغ");
const QString save = QStringLiteral("ثبت");
const QString serial = QStringLiteral("سریال");
const QString date = QStringLiteral("تاریخ ");
const QString sharhSanad = QStringLiteral("شرح سند");
const QString sharhRadif = QStringLiteral("شرح ردیف");
const QString noAmount = QStringLiteral("مبلغ وارد نشده است!");
const QString noSharhSanad = QStringLiteral("شرح سند وارد نشده است!");
const QString noSharhRadif = QStringLiteral("شرح ردیف وارد نشده است!");
} // namespace Texts

} // namespace

PairedLineEdit::PairedLineEdit(const QString& objectName, const QString& linkName, bool bank,
                               const StoredLine& line, LineSaved saved, QWidget* parent)
    : BooksWindow(objectName, Texts::caption, EscKey::Close, parent), m_line(line), m_saved(std::move(saved))
{

    m_mablagh_bes = new NumberEdit(this);
    m_mablagh_bes->setObjectName(QStringLiteral("mablagh_bes"));
    m_sabt = namedButton(QStringLiteral("ثبت"), Texts::save, this);
    m_date = new DateLists(this);
    m_sharh_sanad = namedMemo(QStringLiteral("sharh_sanad"), this);
    m_sharh_radif = namedMemo(QStringLiteral("sharh_radif"), this);
    m_shemare_sanad = namedLabel(QStringLiteral("shemare_sanad"), QString::number(line.voucher), this);
    m_shemare_sanad->setVisible(!bank);
    m_id_asnad = namedLabel(QStringLiteral("id_asnad"), QString::number(line.id), this);
    m_id_asnad->hide();
    m_link = namedLabel(linkName, QString::number(bank ? line.idBank : line.idNaghd), this);
    m_link->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_shemare_sanad, 0, 1);
    grid->addWidget(new QLabel(Texts::amount, this), 1, 0);
    grid->addWidget(m_mablagh_bes, 1, 1);
    grid->addWidget(m_sabt, 1, 2);
    QWidget* before = m_sabt;
    if (bank) {
        m_serial = namedEdit(QStringLiteral("serial"), this);
        // The same limit as in the window that posts new bank lines, so a serial entered there
        // fits here.
        m_serial->setMaxLength(45);
        grid->addWidget(new QLabel(Texts::serial, this), 2, 0);
        grid->addWidget(m_serial, 2, 1);
        setTabOrder(m_sabt, m_serial);
        before = m_serial;
    }
    grid->addWidget(new QLabel(Texts::date, this), 3, 0);
    grid->addWidget(m_date, 3, 1);
    grid->addWidget(new QLabel(Texts::sharhSanad, this), 4, 0);
    grid->addWidget(m_sharh_sanad, 4, 1, 1, 2);
    grid->addWidget(new QLabel(Texts::sharhRadif, this), 5, 0);
    grid->addWidget(m_sharh_radif, 5, 1, 1, 2);
    setTabOrder(m_mablagh_bes, m_sabt);
    setTabOrder(before, m_date->dayList());
    setTabOrder(m_date->dayList(), m_date->monthList());
    setTabOrder(m_date->monthList(), m_date->yearList());
    setTabOrder(m_date->yearList(), m_sharh_sanad);
    setTabOrder(m_sharh_sanad, m_sharh_radif);
    resize(520, 320);
    // Comes after all the controls are built, because fill both writes them and reads them back,
    // including the serial of a bank line.
    fill(line);

    connect(m_sabt, &QPushButton::clicked, this, [this] { RightsGuard::acting([this] { save(); }, this); });
    enterPresses(m_sabt, {m_mablagh_bes});
}

// Also serves as the callback after a conflict. m_line and m_shown must change together: a new
// line with the old shown columns would make untouched fields look edited.
void PairedLineEdit::fill(const StoredLine& line)
{
    m_line = line;
    // The amount sits on one of two sides of the line: bes 0 and bed 750 show 750, and a bes other
    // than 0 is shown itself.
    m_mablagh_bes->setText(QString::number(line.bes != 0 ? line.bes : line.bed));
    m_date->setStoredText(line.date);
    m_sharh_sanad->setPlainText(line.sharhSanad);
    m_sharh_radif->setPlainText(line.sharhRadif);
    if (m_serial)
        m_serial->setText(line.serial);
    // Taken from the controls after the last of them is set, so a value that a control writes
    // differently from the stored text is not mistaken for an edit.
    m_shown = shownColumns(VoucherStore::parseAmount(m_mablagh_bes->text()).value_or(0));
}

Row PairedLineEdit::shownColumns(qint64 amount) const
{
    // A cash line has no serial control and passes nullopt, which keeps it distinct from a bank
    // line whose serial was left empty.
    return VoucherStore::pairedColumns(m_date->storedText(), m_sharh_sanad->toPlainText(),
                                       m_sharh_radif->toPlainText(), amount,
                                       m_serial ? std::optional<QString>(m_serial->text()) : std::nullopt);
}

void PairedLineEdit::save()
{
    // An emptied field becomes a visible 0 and is then turned down by the amount check below, as
    // is text that cannot be parsed.
    if (m_mablagh_bes->text().isEmpty())
        m_mablagh_bes->setText(QStringLiteral("0"));
    const auto say = [this](const QString& text) { Messages::information(text, this); };
    const std::optional<qint64> amount = VoucherStore::parseAmount(m_mablagh_bes->text());
    if (!amount || *amount == 0)
        return say(Texts::noAmount);
    if (m_sharh_sanad->toPlainText().isEmpty())
        return say(Texts::noSharhSanad);
    if (m_sharh_radif->toPlainText().isEmpty())
        return say(Texts::noSharhRadif);
    // Only what the clerk changed is written.
    VoucherStore::Outcome outcome;
    try {
        // If only the amount goes from 500 to 700, both rows agree on date and texts, and the
        // amount alone is left as a change. m_line tells the store what the user started from.
        outcome =
            VoucherStore().editPaired(m_line.id, m_line, changedColumns(m_shown, shownColumns(*amount)));
    } catch (const ChangedElsewhere& e) {
        // The window stays open after a conflict. Once fill has run with the stored line, the next
        // save is compared with that line instead of the outdated one.
        offerStoredLine(e.text(), m_line.id, this, [this](const StoredLine& stored) { fill(stored); });
        return;
    }
    if (outcome == VoucherStore::Outcome::Missing)
        return say(VoucherStore::missingText());
    // m_saved is the opener's code and may cause this window to be destroyed, so the pointer is
    // checked before any member is used again.
    QPointer<PairedLineEdit> self(this);
    if (m_saved)
        m_saved(m_line.voucher);
    if (!self)
        return;
    m_mablagh_bes->setText(QStringLiteral("0"));
    close();
}

} // namespace vrn

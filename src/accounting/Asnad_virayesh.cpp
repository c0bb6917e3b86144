/*
 * Lets the clerk change one stored voucher line: its date, both descriptions and the two amounts.
 * The constructor builds the controls and calls fill, which keeps two baselines: the line as
 * loaded, and what the controls give back right after showing it. save checks the input, compares
 * the controls with the second baseline and hands the store just the differing columns together
 * with the loaded line. If the line was changed elsewhere meanwhile, fill can run again with the
 * stored values and renew both baselines. After a successful write the opener's callback runs
 * first, then the message appears, then the window closes.
 */
#include "accounting/Asnad_virayesh.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/Jostojoo_hesab.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/Errors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"
#include "data/RecordEdit.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ویرایش سند");
const QString voucherGroup = QStringLiteral("اطلاعات سند");
const QString accountGroup = QStringLiteral("اطلاعات حساب");
const QString voucherNumber = QStringLiteral("شماره سند:");
const QString noLine = QStringLiteral("شناسه سند");
const QString noAccount = QStringLiteral("شناسه حساب");
const QString sharhSanad = QStringLiteral("شرح سند");
const QString sharhRadif = QStringLiteral("شرح ردیف");
const QString name = QStringLiteral("نام حساب");
const QString debit = QStringLiteral("مبلغ بدهکار");
const QString credit = QStringLiteral("مبلغ بستانکار");
const QString save = QStringLiteral("ثبت");
const QString noSharhSanad = QStringLiteral("شرح سند وارد نشده است!");
const QString noSharhRadif = QStringLiteral("شرح ردیف وارد نشده است!");
const QString wrongAccount = QStringLiteral("نام حساب درست انتخاب نشده است!");
const QString noAmount = QStringLiteral("مبلغ بدهکاری، بستانکاری وارد نشده است!");
const QString edited = QStringLiteral("اطلاعات مورد نظر ویرایش گردید!");
} // namespace Texts

} // namespace

TF_Asnad_virayesh::TF_Asnad_virayesh(const StoredLine& line, LineSaved saved, QWidget* parent)
    : BooksWindow(QStringLiteral("F_Asnad_virayesh"), Texts::caption, EscKey::Close, parent), m_line(line),
      m_saved(std::move(saved))
{

    auto* voucherBox = new QGroupBox(Texts::voucherGroup, this);
    m_shemare_sanad = namedLabel(QStringLiteral("shemare_sanad"), QString::number(line.voucher), voucherBox);
    m_id_asnad = namedLabel(QStringLiteral("id_asnad"), QString::number(line.id), voucherBox);
    // The id stays out of the clerk's sight; save takes it from m_line, not from this label's
    // text.
    m_id_asnad->hide();
    m_date = new DateLists(voucherBox);
    m_sharh_sanad = namedMemo(QStringLiteral("sharh_sanad"), voucherBox);
    auto* vg = new QGridLayout(voucherBox);
    vg->addWidget(new QLabel(Texts::voucherNumber, voucherBox), 0, 0);
    vg->addWidget(m_shemare_sanad, 0, 1);
    vg->addWidget(m_date, 0, 2);
    vg->addWidget(new QLabel(Texts::sharhSanad, voucherBox), 1, 0);
    vg->addWidget(m_sharh_sanad, 1, 1, 1, 2);

    auto* accountBox = new QGroupBox(Texts::accountGroup, this);
    m_name_hesab = namedEdit(QStringLiteral("name_hesab"), accountBox);
    // The name is looked up by the line's account id. It is set before textChanged is connected
    // below, so building the window does not open the picker.
    m_name_hesab->setText(VoucherStore().accountName(line.accountId));
    m_BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("…"), accountBox);
    // Without focus of its own the button leaves the cursor in the name field and is skipped by
    // Tab.
    m_BitBtn4->setFocusPolicy(Qt::NoFocus);
    m_BitBtn4->setFixedWidth(32);
    m_id_hesab = namedLabel(QStringLiteral("id_hesab"), QString::number(line.accountId), accountBox);
    m_id_hesab->hide();
    m_sharh_radif = namedMemo(QStringLiteral("sharh_radif"), accountBox);
    m_mablagh_bed = new NumberEdit(accountBox);
    m_mablagh_bed->setObjectName(QStringLiteral("mablagh_bed"));
    m_mablagh_bes = new NumberEdit(accountBox);
    m_mablagh_bes->setObjectName(QStringLiteral("mablagh_bes"));
    m_bed_hesab = namedLabel(QStringLiteral("bed_hesab"), {}, accountBox);
    m_bes_hesab = namedLabel(QStringLiteral("bes_hesab"), {}, accountBox);
    m_bed_hesab->hide();
    m_bes_hesab->hide();
    m_sabt = namedButton(QStringLiteral("ثبت"), Texts::save, accountBox);
    auto* ag = new QGridLayout(accountBox);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name_hesab, 1);
    nameRow->addWidget(m_BitBtn4);
    ag->addWidget(new QLabel(Texts::name, accountBox), 0, 0);
    ag->addLayout(nameRow, 0, 1);
    ag->addWidget(new QLabel(Texts::sharhRadif, accountBox), 1, 0);
    ag->addWidget(m_sharh_radif, 1, 1);
    auto* amounts = new QHBoxLayout;
    amounts->addWidget(new QLabel(Texts::debit, accountBox));
    amounts->addWidget(m_mablagh_bed, 1);
    amounts->addWidget(new QLabel(Texts::credit, accountBox));
    amounts->addWidget(m_mablagh_bes, 1);
    amounts->addWidget(m_sabt);
    ag->addLayout(amounts, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(voucherBox);
    layout->addWidget(accountBox);
    resize(620, 380);
    // Must come after the controls are built, because fill writes to them and then reads them
    // back.
    fill(line);

    // The picker's choice goes to the window whose token stands; this line keeps its account.
    const auto openPicker = [this] {
        guarded([this] { TF_Jostojoo_hesab::open(m_name_hesab->text(), this); }, this);
    };
    // Changing the name text opens the picker too, with the text typed so far.
    connect(m_name_hesab, &QLineEdit::textChanged, this, openPicker);
    connect(m_BitBtn4, &QPushButton::clicked, this, openPicker);
    connect(m_sabt, &QPushButton::clicked, this, [this] { RightsGuard::acting([this] { save(); }, this); });
    enterPresses(m_sabt, {m_mablagh_bed, m_mablagh_bes});
}

// Runs at construction and again when a stored line is taken over after a conflict. The number, id
// and account labels are not touched here; the constructor alone sets them.
void TF_Asnad_virayesh::fill(const StoredLine& line)
{
    m_line = line;
    m_date->setStoredText(line.date);
    m_sharh_sanad->setPlainText(line.sharhSanad);
    m_sharh_radif->setPlainText(line.sharhRadif);
    m_mablagh_bed->setText(QString::number(line.bed));
    m_mablagh_bes->setText(QString::number(line.bes));
    m_bed_hesab->setText(QString::number(line.bed));
    m_bes_hesab->setText(QString::number(line.bes));
    // Has to be the last step. The snapshot is read back from the controls, not copied from the
    // line, so a value that a control reformats looks the same here and in save and does not count
    // as the clerk's change.
    m_shown = shownColumns();
}

// An amount that cannot be read counts as 0 here. save therefore builds its row from amounts it
// has parsed and checked itself.
Row TF_Asnad_virayesh::shownColumns() const
{
    return VoucherStore::typedColumns(m_date->storedText(), m_sharh_sanad->toPlainText(),
                                      m_sharh_radif->toPlainText(),
                                      VoucherStore::parseAmount(m_mablagh_bed->text()).value_or(0),
                                      VoucherStore::parseAmount(m_mablagh_bes->text()).value_or(0));
}

TF_Asnad_virayesh* TF_Asnad_virayesh::create(const StoredLine& line, LineSaved saved)
{
    return WindowRegistry::fresh<TF_Asnad_virayesh>(WindowKind::Normal, line, std::move(saved));
}

// The first failed check shows its message and returns with the window still open and nothing
// written.
void TF_Asnad_virayesh::save()
{
    // An empty side becomes a visible 0 before parsing, so the clerk may fill one side alone: 500
    // and empty is saved as 500 and 0, while two empty fields become 0 and 0 and are refused
    // below.
    for (NumberEdit* e : {m_mablagh_bed, m_mablagh_bes})
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    const auto say = [this](const QString& text) { Messages::information(text, this); };
    if (m_sharh_sanad->toPlainText().isEmpty())
        return say(Texts::noSharhSanad);
    if (m_sharh_radif->toPlainText().isEmpty())
        return say(Texts::noSharhRadif);
    if (m_name_hesab->text().isEmpty())
        return say(Texts::wrongAccount);
    const std::optional<qint64> bed = VoucherStore::parseAmount(m_mablagh_bed->text());
    const std::optional<qint64> bes = VoucherStore::parseAmount(m_mablagh_bes->text());
    // One side other than 0 is enough. An unreadable amount gets the same message as two zeros.
    if (!bed || !bes || (*bed == 0 && *bes == 0))
        return say(Texts::noAmount);
    // Only what the clerk changed is written.
    const Row now = VoucherStore::typedColumns(m_date->storedText(), m_sharh_sanad->toPlainText(),
                                               m_sharh_radif->toPlainText(), *bed, *bes);
    VoucherStore::Outcome outcome;
    try {
        // m_line tells the store what the row held when loaded. If the debit was 500 and the clerk
        // typed 700, the change list holds the debit column alone, and the other columns are not
        // sent.
        outcome = VoucherStore().editTyped(m_line.id, m_line, changedColumns(m_shown, now));
    } catch (const ChangedElsewhere& e) {
        // The window stays open. If the stored line is taken over, it replaces what was typed, and
        // the next save compares with those newer values.
        offerStoredLine(e.text(), m_line.id, this, [this](const StoredLine& stored) { fill(stored); });
        return;
    }
    // The line is no longer there to edit, so the opener is not told of a save and the window does
    // not close.
    if (outcome == VoucherStore::Outcome::Missing) {
        say(VoucherStore::missingText());
        return;
    }
    // The window can be destroyed before the message is answered. The pointer then reads null, and
    // close is not called on a dead object.
    QPointer<TF_Asnad_virayesh> self(this);
    // The callback may be empty; otherwise it gets the voucher number, not the line's id.
    if (m_saved)
        m_saved(m_line.voucher);
    say(Texts::edited);
    if (self)
        close();
}

} // namespace vrn

/*
 * Builds the common body of a voucher window: the voucher box, the account box and the grid of
 * stored lines with its sums. The voucher number, its claimed mark and the chosen account id are
 * the state the methods share. An account arrives through the hand-back registered under the
 * window's token, and the grid is filled only by reload(), which reads through VoucherStore. A
 * click on a row enables deleting and editing, and the kind of the line then decides which editor
 * opens. Database reads start from the stored line and not from the grid's cells, since another
 * workstation may have changed or deleted it.
 */
#include "accounting/VoucherWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "accounting/Asnad_virayesh.h"
#include "accounting/Books.h"
#include "accounting/Jostojoo_asnad.h"
#include "accounting/Jostojoo_hesab.h"
#include "accounting/LineDeletion.h"
#include "accounting/PD_bank_virayesh.h"
#include "accounting/PD_naghd_virayesh.h"
#include "accounting/Tarif_hesab.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/Modal.h"
#include "common/TickHeader.h"
#include "common/TokenRouter.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"
#include "data/TickedQueryModel.h"

namespace vrn {
namespace {

namespace Texts {
const QString voucherNumber = QStringLiteral("شماره سند:");
const QString sharhSanad = QStringLiteral("شرح سند");
const QString sharhRadif = QStringLiteral("شرح ردیف");
const QString noAccount = QStringLiteral("شناسه حساب");
const QString lines = QStringLiteral("اسناد ثبت شده");
const QString sum = QStringLiteral("جمع:");
const QString difference = QStringLiteral("تفاوت:");
const QString accountName = QStringLiteral("نام حساب:");
const QString remove = QStringLiteral("حذف");
const QString edit = QStringLiteral("ویرایش");
const QString noSharhSanad = QStringLiteral("شرح سند وارد نشده است!");
const QString noSharhRadif = QStringLiteral("شرح ردیف وارد نشده است!");
const QString wrongAccount = QStringLiteral("نام حساب درست انتخاب نشده است!");
} // namespace Texts

// AlignAbsolute keeps the amounts at the left edge. Without it Qt mirrors AlignLeft to the right
// in a right-to-left layout.
const Qt::Alignment amountAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter;

// A column with an empty caption is still part of the model but hidden: the constructor hides
// whatever has no header text. Giving such a column a caption therefore makes it visible.
QList<PagedColumn> gridColumns()
{
    const auto amount = [](const QVariant& v) { return Books::gridAmount(v); };
    QList<PagedColumn> c = {
        {QStringLiteral("id_asnad"), QStringLiteral("شناسه سند")},
        {QStringLiteral("id_hesab"), QStringLiteral("شناسه حساب")},
        {QStringLiteral("shemare_sanad"), QStringLiteral("شماره سند")},
        {QStringLiteral("sharh_sanad"), QString()},
        {QStringLiteral("sharh_radif"), QStringLiteral("شرح ردیف")},
        {QStringLiteral("bed"), QStringLiteral("بدهکار"), {}, amount, amountAlignment},
        {QStringLiteral("bes"), QStringLiteral("بستانکار"), {}, amount, amountAlignment},
    };
    for (const char* hidden : {"id_naghd", "id_bank", "serial", "id_chek", "id_kharj_chek", "radif", "date",
                               "time", "user_name", "log"})
        c.append({QString::fromLatin1(hidden), QString()});
    return c;
}

// One editor for all voucher windows. As a function-local static it is built on first use, so it
// can be set at any point of start-up without depending on the order of static initialisation.
VoucherWindow::ChequeLineEditor& chequeLineEditor()
{
    static VoucherWindow::ChequeLineEditor editor;
    return editor;
}

} // namespace

void VoucherWindow::setChequeLineEditor(ChequeLineEditor editor)
{
    chequeLineEditor() = std::move(editor);
}

// The line is read only after the user agrees, so fill gets the row as it stands at that moment.
// If it was deleted while the question was open, fill is not called and the user is told instead.
void offerStoredLine(const QString& question, qint64 lineId, QWidget* window,
                     const std::function<void(const StoredLine&)>& fill)
{
    if (!Messages::question(question, window))
        return;
    if (const std::optional<StoredLine> stored = VoucherStore().line(lineId))
        fill(*stored);
    else
        Messages::information(VoucherStore::missingText(), window);
}

// Returns an editor that the caller still has to show, except for a cheque line: there the
// registered cheque editor is called right here and the result is null. Callers must not use the
// result without ruling that kind out.
QWidget* VoucherWindow::lineEditor(const StoredLine& line, QWidget* opener, LineSaved saved)
{
    switch (kindOf(line)) {
    case LineKind::Cash:
        return TF_PD_naghd_virayesh::create(line, std::move(saved));
    case LineKind::Bank:
        return TF_PD_bank_virayesh::create(line, std::move(saved));
    case LineKind::Cheque:
        if (chequeLineEditor())
            chequeLineEditor()(line.id, opener, std::move(saved));
        return nullptr;
    case LineKind::Plain:
        break;
    }
    return TF_Asnad_virayesh::create(line, std::move(saved));
}

// The order matters in places: the grid needs its model before columns can be hidden, and the
// hand-back is registered last, when the fields it writes to exist.
VoucherWindow::VoucherWindow(const QString& objectName, const QString& caption, const QString& token,
                             VoucherSide side, QWidget* parent)
    : BooksWindow(objectName, caption, EscKey::AskThenClose, parent), m_token(token), m_side(side)
{

    m_voucherBox = new QGroupBox(this);
    m_voucherBox->setObjectName(QStringLiteral("GroupBox1"));
    auto* Label5 = namedLabel(QStringLiteral("Label5"), Texts::voucherNumber, m_voucherBox);
    m_shemare_sanad = namedLabel(QStringLiteral("shemare_sanad"), Texts::voucherNumber, m_voucherBox);
    m_date = new DateLists(m_voucherBox);
    m_sharh_sanad = namedMemo(QStringLiteral("sharh_sanad"), m_voucherBox);
    m_BitBtn8 = namedButton(QStringLiteral("BitBtn8"), QString(), m_voucherBox);
    auto* voucherGrid = new QGridLayout(m_voucherBox);
    voucherGrid->addWidget(Label5, 0, 0);
    // Beside its caption: a number alone is drawn left to right, at the far end of a wide cell.
    voucherGrid->addWidget(m_shemare_sanad, 0, 1, Qt::AlignLeading | Qt::AlignVCenter);
    voucherGrid->addWidget(m_date, 0, 2);
    voucherGrid->addWidget(new QLabel(Texts::sharhSanad, m_voucherBox), 1, 0);
    voucherGrid->addWidget(m_sharh_sanad, 1, 1, 1, 2);
    voucherGrid->addWidget(m_BitBtn8, 2, 2);
    // The captions keep their own width; the room to spare goes to the fields.
    voucherGrid->setColumnStretch(1, 1);

    m_accountBox = new QGroupBox(this);
    m_accountBox->setObjectName(QStringLiteral("GroupBox2"));
    m_name_hesab = namedEdit(QStringLiteral("name_hesab"), m_accountBox);
    m_name_hesab->setMaxLength(255);
    m_BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("…"), m_accountBox);
    m_BitBtn5 = namedButton(QStringLiteral("BitBtn5"), QStringLiteral("+"), m_accountBox);
    // Without focus these buttons are skipped by Tab, and a click on them leaves the cursor in the
    // name field.
    for (QPushButton* small : {m_BitBtn4, m_BitBtn5}) {
        small->setFocusPolicy(Qt::NoFocus);
        small->setFixedWidth(32);
    }
    m_id_hesab = namedLabel(QStringLiteral("id_hesab"), Texts::noAccount, m_accountBox);
    m_id_hesab->hide();
    m_sharh_radif = namedMemo(QStringLiteral("sharh_radif"), m_accountBox);
    m_accountGrid = new QGridLayout(m_accountBox);
    m_nameLabel = new QLabel(m_accountBox); // captioned by the window
    m_accountGrid->addWidget(m_nameLabel, 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name_hesab, 1);
    nameRow->addWidget(m_BitBtn4);
    nameRow->addWidget(m_BitBtn5);
    m_accountGrid->addLayout(nameRow, 0, 1);
    m_accountGrid->addWidget(new QLabel(Texts::sharhRadif, m_accountBox), 1, 0);
    m_accountGrid->addWidget(m_sharh_radif, 1, 1);

    m_linesBox = new QGroupBox(Texts::lines, this);
    m_linesBox->setObjectName(QStringLiteral("GroupBox3"));
    m_DBGridEh1 = rowsGrid(QStringLiteral("DBGridEh1"), m_linesBox);
    m_model = new TickedQueryModel(this);
    m_model->setSource(QStringLiteral("asnad"), QStringLiteral("id_asnad"));
    guarded([&] { m_model->setColumns(gridColumns()); }, this);
    // A condition no row meets, so the grid stays empty until reload() sets the voucher's own
    // filter.
    m_model->setFilter(QStringLiteral("1 = 0"));
    setUpTickedGrid(m_DBGridEh1, m_model);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_DBGridEh1->setColumnHidden(c, m_model->headerData(c, Qt::Horizontal).toString().isEmpty());
    // Receipts credit the counterparty, so on that side the debit column has nothing to tell; for
    // payments it is the credit column.
    if (side == VoucherSide::Receipts)
        m_DBGridEh1->setColumnHidden(m_model->columnOf(QStringLiteral("bed")), true);
    if (side == VoucherSide::Payments)
        m_DBGridEh1->setColumnHidden(m_model->columnOf(QStringLiteral("bes")), true);
    m_DBGridEh1->horizontalHeader()->setSectionResizeMode(m_model->columnOf(QStringLiteral("sharh_radif")),
                                                          QHeaderView::Stretch);
    showFetchErrors(m_model, this);

    m_bed = namedLabel(QStringLiteral("bed"), QStringLiteral("0"), m_linesBox);
    m_bes = namedLabel(QStringLiteral("bes"), QStringLiteral("0"), m_linesBox);
    m_tafavot = namedLabel(QStringLiteral("tafavot"), QStringLiteral("0"), m_linesBox);
    auto* Label12 = namedLabel(QStringLiteral("Label12"), Texts::sum, m_linesBox);
    auto* Label15 = namedLabel(QStringLiteral("Label15"), Texts::difference, m_linesBox);
    m_Label6 = namedLabel(QStringLiteral("Label6"), Texts::accountName, m_linesBox);
    m_Label6->setEnabled(false);
    m_Label_name_hesab = namedLabel(QStringLiteral("Label_name_hesab"), QString(), m_linesBox);
    m_BitBtn6 = namedButton(QStringLiteral("BitBtn6"), Texts::remove, m_linesBox);
    m_BitBtn7 = namedButton(QStringLiteral("BitBtn7"), Texts::edit, m_linesBox);
    // Enabled by the first click on a row and not disabled again here, which is why
    // deleteCurrent() and editCurrent() test the line id themselves.
    m_BitBtn6->setEnabled(false);
    m_BitBtn7->setEnabled(false);
    auto* totals = new QHBoxLayout;
    totals->addWidget(m_Label6);
    totals->addWidget(m_Label_name_hesab, 1);
    totals->addWidget(Label12);
    totals->addWidget(m_bed);
    totals->addWidget(m_bes);
    totals->addWidget(Label15);
    totals->addWidget(m_tafavot);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_BitBtn7);
    buttons->addWidget(m_BitBtn6);
    auto* linesLayout = new QVBoxLayout(m_linesBox);
    linesLayout->addWidget(m_DBGridEh1, 1);
    linesLayout->addLayout(totals);
    linesLayout->addLayout(buttons);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_voucherBox);
    m_layout->addWidget(m_accountBox);
    m_layout->addWidget(m_linesBox, 1);
    resize(820, 640);

    // A change of the voucher description replaces the line description.
    connect(m_sharh_sanad, &QPlainTextEdit::textChanged, this,
            [this] { m_sharh_radif->setPlainText(m_sharh_sanad->toPlainText()); });
    // Fires on every change of the text, including changes made by code. Anything that fills the
    // name without wanting the account search must go through writeName().
    connect(m_name_hesab, &QLineEdit::textChanged, this, [this] { run(&VoucherWindow::nameTyped); });
    connect(m_BitBtn4, &QPushButton::clicked, this, [this] { run(&VoucherWindow::nameTyped); });
    connect(m_BitBtn5, &QPushButton::clicked, this, [] { TF_Tarif_hesab::open()->startNewDetail(); });
    connect(m_BitBtn8, &QPushButton::clicked, this, [this] { guarded([this] { openSearch(); }, this); });
    connect(m_DBGridEh1, &QTableView::clicked, this, [this] { run(&VoucherWindow::gridClicked); });
    connect(m_BitBtn6, &QPushButton::clicked, this,
            [this] { RightsGuard::acting([this] { deleteCurrent(); }, this); });
    connect(m_BitBtn7, &QPushButton::clicked, this, [this] { run(&VoucherWindow::editCurrent); });

    AccountHandBack::registerReceiver(
        token, this, [this](const AccountChoice& c) { guarded([&] { receiveAccount(c); }, this); });
}

// Lets the signal connections name a plain member function and still have it run inside guarded(),
// with this window as the owner of any message.
void VoucherWindow::run(void (VoucherWindow::*handler)())
{
    guarded([&] { (this->*handler)(); }, this);
}

// The number is only proposed here, so it is set as not claimed; 0 means none was set before. The
// date is set to today in either case.
void VoucherWindow::firstShown()
{
    // A number set before showing (a prefill, a loaded voucher) stays.
    if (m_voucher == 0)
        setVoucherNumber(Ledger::nextVoucherNumber(), false);
    m_date->setToday();
}

// With several windows open, the one activated last is the one waiting under its token. The event
// is then passed on, so normal activation still takes place.
bool VoucherWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        TokenRouter::setWaiting(m_token);
    return QWidget::event(event);
}

void VoucherWindow::setVoucherNumber(qint64 voucher, bool claimed)
{
    m_voucher = voucher;
    m_claimed = claimed;
    m_shemare_sanad->setText(QString::number(voucher));
}

// Takes the number a posting really used, which can differ from the one shown: if 120 was proposed
// but already had lines, the posting may return 121. The label then shows 121, marked as claimed.
void VoucherWindow::numberUsed(qint64 voucher)
{
    setVoucherNumber(voucher, true);
}

// Signals are blocked because setText would otherwise emit textChanged and open the account search
// again for a name that was just chosen.
void VoucherWindow::writeName(const QString& name)
{
    const QSignalBlocker blocker(m_name_hesab);
    m_name_hesab->setText(name);
}

// Name, id and the hidden id label are set together so they describe the same account. After a new
// account the cursor moves on to the line description; after any other choice it returns to the
// name.
void VoucherWindow::receiveAccount(const AccountChoice& choice)
{
    writeName(choice.name);
    m_accountId = choice.id;
    m_id_hesab->setText(QString::number(choice.id));
    if (choice.from == AccountChoice::From::NewAccount)
        m_sharh_radif->setFocus();
    else
        m_name_hesab->setFocus();
}

void VoucherWindow::nameTyped()
{
    TF_Jostojoo_hesab::open(m_name_hesab->text(), this);
}

void VoucherWindow::openSearch()
{
    auto* w = TF_Jostojoo_asnad::create(searchScope(), m_name_hesab->text(), {});
    execModal(w);
}

// Stops at the first fault, so the user gets one message at a time, in the order of the fields.
bool VoucherWindow::checkHeader()
{
    if (m_sharh_sanad->toPlainText().isEmpty()) {
        say(Texts::noSharhSanad);
        return false;
    }
    if (m_sharh_radif->toPlainText().isEmpty()) {
        say(Texts::noSharhRadif);
        return false;
    }
    // A name alone is not enough: the id stays below 1 until an account has been handed back.
    if (m_name_hesab->text().isEmpty() || m_accountId < 1) {
        say(Texts::wrongAccount);
        return false;
    }
    return true;
}

void VoucherWindow::say(const QString& text)
{
    Messages::information(text, this);
}

// The sums come from their own statement and not from the grid's rows, so they do not depend on
// how many pages are loaded. Balancing 0 against a sum gives the sum itself in the same format:
// debits of 500 and credits of 300 show as 500 and 300, with a difference of 200.
void VoucherWindow::reload()
{
    VoucherStore::showVoucher(*m_model, m_voucher, m_side);
    m_model->refresh();
    const Totals t = VoucherStore().voucherSums(m_voucher, m_side);
    m_bed->setText(Books::balance(0, t.bed).amount);
    m_bes->setText(Books::balance(0, t.bes).amount);
    m_tafavot->setText(Books::balance(t.bed, t.bes).amount);
}

// Sums the whole voucher, both sides, whatever side this window lists, and leaves the grid and the
// window's number alone. For a cash receipt of 500 it shows 500, 500 and 0, while reload() in a
// receipts window shows 0, 500 and 500.
void VoucherWindow::showVoucherFigures(qint64 voucher)
{
    const Totals t = VoucherStore().voucherSums(voucher);
    m_bed->setText(Books::balance(0, t.bed).amount);
    m_bes->setText(Books::balance(0, t.bes).amount);
    m_tafavot->setText(Books::balance(t.bed, t.bes).amount);
}

// Callers treat a result below 1 as no current line.
qint64 VoucherWindow::currentLineId() const
{
    return currentKey(m_DBGridEh1, m_model);
}

void VoucherWindow::gridClicked()
{
    const qint64 id = currentLineId();
    if (id < 1)
        return;
    m_BitBtn6->setEnabled(true);
    m_BitBtn7->setEnabled(true);
    m_Label6->setEnabled(true);
    VoucherStore store;
    // Read afresh by id; if the line is gone, the name is cleared so that the previous row's name
    // does not remain.
    const std::optional<StoredLine> line = store.line(id);
    m_Label_name_hesab->setText(line ? store.accountName(line->accountId) : QString());
}

void VoucherWindow::deleteCurrent()
{
    const qint64 id = currentLineId();
    if (id < 1)
        return;
    const DeletionResult result = LineDeletion::run(id, this);
    // Only a cancelled deletion leaves the list as it was. Any other result reloads, and does so
    // before the message, so the user reads it over the current list.
    if (result == DeletionResult::Cancelled)
        return;
    reload();
    if (result == DeletionResult::Deleted)
        say(LineDeletion::deletedText());
}

// Plain lines go to editPlainLine(), cheques to the registered editor, cash and bank lines to a
// window shown here either modally or not.
void VoucherWindow::editCurrent()
{
    const qint64 id = currentLineId();
    if (id < 1)
        return;
    const std::optional<StoredLine> line = VoucherStore().line(id);
    // The grid still shows a line that no longer exists, so reloading drops it.
    if (!line) {
        reload();
        return;
    }
    // Becomes null when the window is destroyed. The callback can outlive the window if the editor
    // is not modal, and the window can also go away while a modal editor is running.
    QPointer<VoucherWindow> self(this);
    const LineSaved saved = [self](qint64 voucher) {
        if (self)
            self->showVoucherFigures(voucher);
    };
    const LineKind kind = kindOf(*line);
    if (kind == LineKind::Plain) {
        editPlainLine(*line);
        return;
    }
    QWidget* editor = lineEditor(*line, this, saved);
    // The editor pointer is null for a cheque and must not be shown. The cheque editor was already
    // called inside lineEditor(); with none registered nothing can have changed, so no reload is
    // needed.
    if (kind == LineKind::Cheque) {
        if (chequeLineEditor() && self)
            reload();
        return;
    }
    // A non-modal editor returns at once, so there is no moment here to reload: after a save only
    // the figures are refreshed, through the callback.
    if (!modalPairedEdits()) {
        editor->show();
        return;
    }
    // Returns when the editor is closed. The reload then follows whether or not anything was
    // saved, and replaces the callback's whole-voucher figures with those of this window's side.
    execModal(editor);
    if (self)
        reload();
}

} // namespace vrn

/*
 * Shows one account's statement for a period, with a search in it, edit and deletion of a line,
 * and printing. The account comes from the picker through receiveAccount or from another window
 * through showAccount; build then lists the lines and writes the totals, while searchTyped narrows
 * only the list. The edit and delete buttons stay off until a row is clicked, and go off again
 * when build or searchTyped loads the list anew. A saved edit or a finished deletion ends in
 * build, so the figures come from the books again.
 */
#include "accounting/Soorat_hesab.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "accounting/Books.h"
#include "accounting/Jostojoo_hesab.h"
#include "accounting/LineDeletion.h"
#include "accounting/VoucherWindow.h"
#include "common/FetchErrors.h"
#include "paper/StatementReport.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"
#include "common/TickHeader.h"
#include "common/TokenRouter.h"
#include "common/TypingSearch.h"
#include "common/WindowRegistry.h"
#include "data/TickedQueryModel.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("صورت حساب");
const QString token = QStringLiteral("soorat_hesab");
const QString accountBox = QStringLiteral("تعیین حساب");
const QString accountName = QStringLiteral("نام حساب");
const QString noAccount = QStringLiteral("شناسه حساب");
const QString from = QStringLiteral("از تاریخ");
const QString to = QStringLiteral("تا تاریخ");
const QString show = QStringLiteral("نمایش");
const QString search = QStringLiteral("جستجو در صورت حساب:");
const QString linesBox = QStringLiteral("صورت حساب");
const QString sum = QStringLiteral("جمع:");
const QString balance = QStringLiteral("مانده حساب:");
const QString print = QStringLiteral("چاپ صورت حساب");
const QString remove = QStringLiteral("حذف");
const QString edit = QStringLiteral("ویرایش");
const QString wrongAccount = QStringLiteral("نام حساب درست انتخاب نشده است!");
} // namespace Texts

} // namespace

TF_Soorat_hesab::TF_Soorat_hesab(QWidget* parent)
    : BooksWindow(QStringLiteral("F_Soorat_hesab"), Texts::caption, EscKey::Close, parent)
{
    auto* accountBox = new QGroupBox(Texts::accountBox, this);
    m_name_hesab = namedEdit(QStringLiteral("name_hesab"), accountBox);
    m_name_hesab->setMaxLength(255);
    m_BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("…"), accountBox);
    // Without focus of its own, the button leaves the keyboard where it was when clicked.
    m_BitBtn4->setFocusPolicy(Qt::NoFocus);
    m_BitBtn4->setFixedWidth(32);
    // Mirrors m_accountId as text; the queries here take the id from the member, not from this
    // hidden label.
    m_id_hesab = namedLabel(QStringLiteral("id_hesab"), Texts::noAccount, accountBox);
    m_id_hesab->hide();
    m_from = new DateLists(accountBox);
    m_to =
        new DateLists(accountBox, QStringLiteral("day2"), QStringLiteral("month2"), QStringLiteral("year2"));
    m_sabt = namedButton(QStringLiteral("ثبت"), Texts::show, accountBox);
    auto* accountGrid = new QGridLayout(accountBox);
    accountGrid->addWidget(new QLabel(Texts::accountName, accountBox), 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name_hesab, 1);
    nameRow->addWidget(m_BitBtn4);
    accountGrid->addLayout(nameRow, 0, 1, 1, 3);
    accountGrid->addWidget(new QLabel(Texts::from, accountBox), 1, 0);
    accountGrid->addWidget(m_from, 1, 1);
    accountGrid->addWidget(new QLabel(Texts::to, accountBox), 1, 2);
    accountGrid->addWidget(m_to, 1, 3);
    accountGrid->addWidget(m_sabt, 2, 3);

    m_Edit1 = namedEdit(QStringLiteral("Edit1"), this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(Texts::search, this));
    searchRow->addWidget(m_Edit1, 1);

    auto* linesBox = new QGroupBox(Texts::linesBox, this);
    m_DBGridEh1 = rowsGrid(QStringLiteral("DBGridEh1"), linesBox);
    m_model = new TickedQueryModel(this);
    m_model->setSortMarks(true);
    // The columns must be set before the header is arranged below, because the stretched column is
    // found by its name.
    guarded([&] { StatementStore::setColumns(*m_model); }, this);
    setUpTickedGrid(m_DBGridEh1, m_model);
    m_DBGridEh1->horizontalHeader()->setSectionsClickable(true);
    m_DBGridEh1->horizontalHeader()->setSectionResizeMode(m_model->columnOf(QStringLiteral("sharh_radif")),
                                                          QHeaderView::Stretch);
    showFetchErrors(m_model, this);

    m_bed = namedLabel(QStringLiteral("bed"), QStringLiteral("0"), linesBox);
    m_bes = namedLabel(QStringLiteral("bes"), QStringLiteral("0"), linesBox);
    m_mande_hesab = namedLabel(QStringLiteral("mande_hesab"), QStringLiteral("0"), linesBox);
    m_besbed = namedLabel(QStringLiteral("besbed"), QString(), linesBox);
    m_BitBtn7 = namedButton(QStringLiteral("BitBtn7"), Texts::print, linesBox);
    m_BitBtn6 = namedButton(QStringLiteral("BitBtn6"), Texts::remove, linesBox);
    m_BitBtn1 = namedButton(QStringLiteral("BitBtn1"), Texts::edit, linesBox);
    enableLineButtons(false);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(Texts::sum, linesBox));
    totals->addWidget(m_bed);
    totals->addWidget(m_bes);
    totals->addStretch(1);
    totals->addWidget(new QLabel(Texts::balance, linesBox));
    totals->addWidget(m_mande_hesab);
    totals->addWidget(m_besbed);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_BitBtn7);
    buttons->addStretch(1);
    buttons->addWidget(m_BitBtn6);
    buttons->addWidget(m_BitBtn1);
    auto* linesLayout = new QVBoxLayout(linesBox);
    linesLayout->addWidget(m_DBGridEh1, 1);
    linesLayout->addLayout(totals);
    linesLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(accountBox);
    layout->addLayout(searchRow);
    layout->addWidget(linesBox, 1);
    resize(820, 640);

    setDefaultPeriod();

    // textChanged fires on setText too, so code that fills in a name must go through writeName or
    // the picker opens.
    connect(m_name_hesab, &QLineEdit::textChanged, this,
            [this] { guarded([this] { TF_Jostojoo_hesab::open(m_name_hesab->text(), this); }, this); });
    connect(m_BitBtn4, &QPushButton::clicked, this,
            [this] { guarded([this] { TF_Jostojoo_hesab::open(m_name_hesab->text(), this); }, this); });
    connect(m_sabt, &QPushButton::clicked, this, [this] { run(&TF_Soorat_hesab::build); });
    m_typing = new TypingSearch(m_Edit1, [this] { run(&TF_Soorat_hesab::searchTyped); });
    connect(m_DBGridEh1, &QTableView::clicked, this, [this] { run(&TF_Soorat_hesab::gridClicked); });
    connect(m_DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_model->sortByTitle(column); });
    connect(m_BitBtn1, &QPushButton::clicked, this, [this] { run(&TF_Soorat_hesab::editCurrent); });
    connect(m_BitBtn6, &QPushButton::clicked, this,
            [this] { RightsGuard::acting([this] { deleteCurrent(); }, this); });
    connect(m_BitBtn7, &QPushButton::clicked, this, [this] { run(&TF_Soorat_hesab::print); });

    // Registered under the same token that event() sets as waiting, so the two must stay equal.
    AccountHandBack::registerReceiver(
        Texts::token, this, [this](const AccountChoice& c) { guarded([&] { receiveAccount(c); }, this); });
}

TF_Soorat_hesab* TF_Soorat_hesab::open()
{
    auto* w = WindowRegistry::fresh<TF_Soorat_hesab>(WindowKind::Normal);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// Calls a handler by member pointer inside guarded, so one connected through run needs no guard of
// its own.
void TF_Soorat_hesab::run(void (TF_Soorat_hesab::*handler)())
{
    guarded([&] { (this->*handler)(); }, this);
}

// Sets the period again, so that today is read anew and not kept from construction.
void TF_Soorat_hesab::firstShown()
{
    setDefaultPeriod();
}

// The token is set on each activation, not once at opening, so coming back to this window makes it
// the waiting one again. The event is not consumed.
bool TF_Soorat_hesab::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        TokenRouter::setWaiting(Texts::token);
    return QWidget::event(event);
}

// From the first day of the year up to today: on 1403/7/15 the start becomes 1403/1/1. The copy of
// today's date keeps its year, as only month and day are overwritten.
void TF_Soorat_hesab::setDefaultPeriod()
{
    m_to->setToday();
    Tmydate first = m_to->date();
    first.mymonth = QStringLiteral("1");
    first.myday = QStringLiteral("1");
    m_from->setDate(first);
}

// Signals stay blocked to the end of the method; otherwise textChanged would open the picker for a
// name that is already settled.
void TF_Soorat_hesab::writeName(const QString& name)
{
    const QSignalBlocker blocker(m_name_hesab);
    m_name_hesab->setText(name);
}

// Name, id and hidden label are set together so that they agree. Nothing is listed yet: the dates
// can still be changed before build is asked for.
void TF_Soorat_hesab::receiveAccount(const AccountChoice& choice)
{
    writeName(choice.name);
    m_accountId = choice.id;
    m_id_hesab->setText(QString::number(choice.id));
    m_name_hesab->setFocus();
}

// Unlike receiveAccount this builds at once, so id and period must be set first, as build reads
// both. Going through run keeps the build guarded when another window is the caller.
void TF_Soorat_hesab::showAccount(qint64 id, const QString& name)
{
    writeName(name);
    m_accountId = id;
    m_id_hesab->setText(QString::number(id));
    setDefaultPeriod();
    run(&TF_Soorat_hesab::build);
}

void TF_Soorat_hesab::enableLineButtons(bool on)
{
    m_BitBtn1->setEnabled(on);
    m_BitBtn6->setEnabled(on);
}

// Needs a name in the box and an id of at least 1; with either missing, the list and totals stay
// as they were.
void TF_Soorat_hesab::build()
{
    if (m_name_hesab->text().isEmpty() || m_accountId < 1) {
        Messages::information(Texts::wrongAccount, this);
        return;
    }
    // The whole period, whatever the search box waits to search.
    m_typing->drop();
    // One query serves both the list and the sums, so the totals belong to the same account and
    // period as the lines.
    m_shown = {m_accountId, m_from->storedText(), m_to->storedText()};
    StatementStore::show(*m_model, m_shown);
    m_model->refresh();
    enableLineButtons(false);
    const Totals t = StatementStore::sums(m_shown);
    // Balancing a figure against 0 gives the figure itself as text. With 700 debit and 1,000
    // credit the labels show 700, 1,000 and a balance of 300, its side word in a label of its own.
    m_bed->setText(Books::balance(0, t.bed).amount);
    m_bes->setText(Books::balance(0, t.bes).amount);
    const Books::Balance b = Books::balance(t.bed, t.bes);
    m_mande_hesab->setText(b.amount);
    m_besbed->setText(b.side);
}

// An emptied search box removes the text condition, so the whole period is listed again.
void TF_Soorat_hesab::searchTyped()
{
    // Within the account and period on screen; the totals stay those of the last "نمایش".
    if (m_accountId < 1)
        return;
    StatementStore::show(*m_model, {m_accountId, m_from->storedText(), m_to->storedText()}, m_Edit1->text());
    m_model->refresh();
    enableLineButtons(false);
}

// Callers take a key below 1 as no line chosen.
qint64 TF_Soorat_hesab::currentLineId() const
{
    return currentKey(m_DBGridEh1, m_model);
}

void TF_Soorat_hesab::gridClicked()
{
    if (currentLineId() > 0)
        enableLineButtons(true);
}

void TF_Soorat_hesab::editCurrent()
{
    const qint64 id = currentLineId();
    if (id < 1)
        return;
    const std::optional<StoredLine> line = VoucherStore().line(id);
    // The line is no longer in the books, so the list is built again to drop its row.
    if (!line) {
        build();
        return;
    }
    // Each save made in the window opened here builds the statement again from the books.
    QPointer<TF_Soorat_hesab> self(this);
    // The editor may outlive this window, so the callback tests a QPointer, which turns null when
    // the window is destroyed.
    QWidget* editor = VoucherWindow::lineEditor(*line, this, [self](qint64) {
        if (self)
            guarded([&] { self->build(); }, self);
    });
    if (editor)
        editor->show();
    // show() does not wait for the editor to close, so this runs right away; later saves reach the
    // list through the callback.
    build();
}

void TF_Soorat_hesab::deleteCurrent()
{
    const qint64 id = currentLineId();
    if (id < 1)
        return;
    const DeletionResult result = LineDeletion::run(id, this);
    // Only a cancelled deletion leaves the list alone. After other results the statement is built
    // first, so the success message appears over a list that is already up to date.
    if (result == DeletionResult::Cancelled)
        return;
    build();
    if (result == DeletionResult::Deleted)
        Messages::information(LineDeletion::deletedText(), this);
}

StatementReport TF_Soorat_hesab::printedReport() const
{
    // With no ticks the listed rows are taken: 40 rows without a tick give 40 ids, three ticked
    // give 3. The report sums just these lines, so its totals can differ from the labels in the
    // window.
    QList<qint64> ids = m_model->tickedIds();
    if (ids.isEmpty())
        ids = m_model->ids();
    return StatementStore::report(m_accountId, ids);
}

void TF_Soorat_hesab::print()
{
    const StatementReport r = printedReport();
    // The values go in by position, so their order must match StatementPrint. The empty braces are
    // its lines, filled below in report order.
    StatementPrint data{r.name_soorat, r.Memo7, {}, r.bed, r.bes, r.mande_hesab, r.besbed};
    data.lines.reserve(r.lines.size());
    for (const StatementLine& l : r.lines)
        data.lines.append({l.date, l.sharhRadif, l.bed, l.bes});
    printStatement(data, this);
}

} // namespace vrn

/*
 * Shows the trial balance at three levels, groups, ledgers and details, each with its own grid and
 * model, one grid visible at a time. firstShown loads the groups; drillDown remembers the chosen
 * group or ledger and loads the next level, and from a detail row it opens the account's
 * statement. goBack only makes the upper grid visible again. m_level says which grid is shown, and
 * placeTotals, print and both moves depend on it. The totals are labels placed by hand under that
 * grid's amount columns.
 */
#include "accounting/Tarazname.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "accounting/Books.h"
#include "accounting/Soorat_hesab.h"
#include "accounting/TrialBalanceReport.h"
#include "accounting/VoucherStore.h"
#include "common/AppState.h"
#include "common/ColumnRow.h"
#include "common/Controls.h"
#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/TickHeader.h"
#include "common/WindowRegistry.h"
#include "data/TickedQueryModel.h"

namespace vrn {
namespace {

using TrialBalance::Level;

namespace Texts {
const QString caption = QStringLiteral("ترازنامه");
const QString total = QStringLiteral("جمع کل:");
const QString tickedTotal = QStringLiteral("جمع ردیف های انتخاب شده:");
const QString back = QStringLiteral("بازگشت");
const QString details = QStringLiteral("جزئیات");
const QString print = QStringLiteral("چاپ ترازنامه");
} // namespace Texts

// The level's number is used as an index into arrays of three, so the values must stay within 0 to
// 2.
int indexOf(Level level)
{
    return int(level);
}

// A level's list whose nets beyond what an amount holds show as the totals name them, on their side,
// the other side empty; the stored figures of those rows are not theirs.
class LevelModel : public TickedQueryModel
{
public:
    using TickedQueryModel::TickedQueryModel;
    // Row id to side: true puts the net under bed, false under bes.
    TrialBalance::BeyondRange beyond;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the displayed text is replaced; other roles and columns come from the base model.
        // The test for an empty list spares the lookup for each cell.
        if (role == Qt::DisplayRole && index.isValid() && !beyond.isEmpty()) {
            const auto it = beyond.find(idAt(index.row()));
            if (it != beyond.end()) {
                const int shown = columnOf(*it ? QStringLiteral("bed") : QStringLiteral("bes"));
                const int other = columnOf(*it ? QStringLiteral("bes") : QStringLiteral("bed"));
                if (index.column() == shown)
                    return Books::totalText(std::nullopt);
                if (index.column() == other)
                    return QString();
            }
        }
        return TickedQueryModel::data(index, role);
    }
};

} // namespace

TF_Tarazname::TF_Tarazname(QWidget* parent)
    : BooksWindow(QStringLiteral("F_Tarazname"), Texts::caption, EscKey::AskThenClose, parent)
{
    auto* gridsArea = new QVBoxLayout;
    const char* names[3] = {"DBGridEh3", "DBGridEh2", "DBGridEh1"};
    for (Level level : {Level::Groups, Level::Ledgers, Level::Details}) {
        const int i = indexOf(level);
        QTableView* grid = rowsGrid(QString::fromLatin1(names[i]), this);
        auto* model = new LevelModel(this);
        // Columns first, because the name column is looked up below to be stretched.
        guarded([&] { TrialBalance::setColumns(*model, level); }, this);
        setUpTickedGrid(grid, model);
        grid->horizontalHeader()->setSectionResizeMode(model->columnOf(QStringLiteral("name")),
                                                       QHeaderView::Stretch);
        grid->installEventFilter(this);
        showFetchErrors(model, this);
        connect(grid, &QTableView::doubleClicked, this, [this] { run(&TF_Tarazname::drillDown); });
        // The grids share one layout, and hidden ones take no space, so the visible one gets the
        // whole area.
        grid->setVisible(level == Level::Groups);
        gridsArea->addWidget(grid, 1);
        m_grids[i] = grid;
        m_models[i] = model;
    }
    // Only ticks among the groups are summed, so only that model is connected.
    connect(m_models[indexOf(Level::Groups)], &TickedQueryModel::ticksChanged, this,
            [this] { run(&TF_Tarazname::tickedChanged); });

    m_bed_jam_kol = namedLabel(QStringLiteral("bed_jam_kol"), QStringLiteral("0"), this);
    m_bes_jam_kol = namedLabel(QStringLiteral("bes_jam_kol"), QStringLiteral("0"), this);
    m_bed_jam_radif = namedLabel(QStringLiteral("bed_jam_radif"), QStringLiteral("0"), this);
    m_bes_jam_radif = namedLabel(QStringLiteral("bes_jam_radif"), QStringLiteral("0"), this);
    m_BitBtn1 = namedButton(QStringLiteral("BitBtn1"), Texts::back, this);
    m_BitBtn2 = namedButton(QStringLiteral("BitBtn2"), Texts::details, this);
    m_BitBtn7 = namedButton(QStringLiteral("BitBtn7"), Texts::print, this);

    // The totals stand under the debit and credit columns of the grid shown, their captions beside them.
    m_totalsRow = new QWidget(this);
    // The labels inside have no layout and follow the grid, so the row asks for no width of its
    // own.
    m_totalsRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_totalCaptions[0] = new QLabel(Texts::total, m_totalsRow);
    m_totalCaptions[1] = new QLabel(Texts::tickedTotal, m_totalsRow);
    for (QLabel* figure : {m_bed_jam_kol, m_bes_jam_kol, m_bed_jam_radif, m_bes_jam_radif}) {
        // Moved from the window into the row, so that their positions count from the row's corner.
        figure->setParent(m_totalsRow);
        figure->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_totalsRow->setFixedHeight(2 * m_totalCaptions[0]->sizeHint().height() + 6);
    // Each grid can become the shown one, so all three are followed; placeTotals itself looks at
    // the grid of m_level.
    for (QTableView* g : m_grids)
        followColumns(g, m_totalsRow, [this] { placeTotals(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_BitBtn1);
    buttons->addWidget(m_BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(m_BitBtn7);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(gridsArea, 1);
    layout->addWidget(m_totalsRow);
    layout->addLayout(buttons);
    resize(820, 600);

    connect(m_BitBtn1, &QPushButton::clicked, this, [this] { run(&TF_Tarazname::goBack); });
    connect(m_BitBtn2, &QPushButton::clicked, this, [this] { run(&TF_Tarazname::drillDown); });
    connect(m_BitBtn7, &QPushButton::clicked, this, [this] { run(&TF_Tarazname::print); });
    // On the application, the filter sees a key whichever child has the focus.
    qApp->installEventFilter(this);
}

TF_Tarazname* TF_Tarazname::open()
{
    auto* w = WindowRegistry::fresh<TF_Tarazname>(WindowKind::Normal);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

TickedQueryModel* TF_Tarazname::model(Level level) const
{
    return m_models[indexOf(level)];
}

QTableView* TF_Tarazname::grid(Level level) const
{
    return m_grids[indexOf(level)];
}

const TrialBalance::BeyondRange& TF_Tarazname::beyond(Level level) const
{
    // The cast holds because the constructor puts only LevelModel objects into m_models.
    return static_cast<const LevelModel*>(model(level))->beyond;
}

void TF_Tarazname::run(void (TF_Tarazname::*handler)())
{
    guarded([&] { (this->*handler)(); }, this);
}

void TF_Tarazname::firstShown()
{
    // The constructor only sets up the grids; the figures are first read here.
    showGroups();
}

bool TF_Tarazname::eventFilter(QObject* watched, QEvent* event)
{
    // Backspace anywhere in the window goes back.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys of other windows arrive here too and must pass on. isAncestorOf is false for a
        // widget in a separate dialog, so Backspace still edits text there.
        if (w && (w == this || isAncestorOf(w))) {
            run(&TF_Tarazname::goBack);
            // Stops the key, so the focused widget does not handle it as well.
            return true;
        }
    }
    return BooksWindow::eventFilter(watched, event);
}

// A side without a value is beyond what an amount holds. Its text is still written and placed, and
// one warning follows even if both sides are affected.
void TF_Tarazname::showTotals(const CheckedTotals& t)
{
    m_bed_jam_kol->setText(Books::totalText(t.bed));
    m_bes_jam_kol->setText(Books::totalText(t.bes));
    placeTotals();
    if (!t.bed || !t.bes)
        Messages::warning(AmountBeyondRange().text(), this);
}

// m_level changes first because placeTotals reads it to line the totals up with the newly visible
// grid.
void TF_Tarazname::showLevel(Level level)
{
    m_level = level;
    for (Level l : {Level::Groups, Level::Ledgers, Level::Details})
        grid(l)->setVisible(l == level);
    placeTotals();
}

// Widens the two amount columns where needed, then places the labels by the resulting positions.
// Columns only grow here, so if a resize leads to another call through followColumns, that call
// finds them wide enough and the chain ends.
void TF_Tarazname::placeTotals()
{
    QTableView* shown = grid(m_level);
    // A total or a row's figure wider than its column widens the column: a figure is shown whole.
    const auto fit = [&](const char* name, const QLabel* total, const QLabel* ticked) {
        const int column = model(m_level)->columnOf(QString::fromLatin1(name));
        if (column < 0)
            return;
        // The widest of total, ticked total and rows wins: 94, 80 and 110 pixels ask for 110. The
        // cast is needed because QTableView makes sizeHintForColumn protected, while the base
        // class has it public.
        const int wanted =
            std::max({total->sizeHint().width() + 4, ticked->sizeHint().width() + 4,
                      static_cast<const QAbstractItemView*>(shown)->sizeHintForColumn(column)});
        if (shown->horizontalHeader()->sectionSize(column) < wanted)
            shown->horizontalHeader()->resizeSection(column, wanted);
    };
    fit("bed", m_bed_jam_kol, m_bed_jam_radif);
    fit("bes", m_bes_jam_kol, m_bes_jam_radif);
    // Read only after both columns have their width, since widening one can shift the other.
    const QRect bed = columnSpan(shown, model(m_level)->columnOf(QStringLiteral("bed")), m_totalsRow);
    const QRect bes = columnSpan(shown, model(m_level)->columnOf(QStringLiteral("bes")), m_totalsRow);
    // Gets the label height back from the fixed row height: 38 pixels give (38 - 6) / 2 = 16, and
    // the second line starts at 22.
    const int height = (m_totalsRow->height() - 6) / 2;
    QLabel* figures[2][2] = {{m_bed_jam_kol, m_bes_jam_kol}, {m_bed_jam_radif, m_bes_jam_radif}};
    for (int row = 0; row < 2; ++row) {
        const int y = row * (height + 6);
        figures[row][0]->setGeometry(bed.x(), y, bed.width(), height);
        figures[row][1]->setGeometry(bes.x(), y, bes.width(), height);
        // The caption on the reading side of the debit column.
        QLabel* caption = m_totalCaptions[row];
        const int width = caption->sizeHint().width();
        // With the debit column at 300 and 100 wide, the caption starts at 406 when right to left;
        // otherwise a caption 60 wide starts at 234.
        const int x =
            shown->horizontalHeader()->isRightToLeft() ? bed.x() + bed.width() + 6 : bed.x() - 6 - width;
        caption->setGeometry(x, y, width, height);
    }
}

void TF_Tarazname::showGroups()
{
    auto* groups = static_cast<LevelModel*>(model(Level::Groups));
    // Filled before the refresh and the sums, because data() shows the rows by it and levelSums
    // takes it. drillDown keeps the same order for ledgers.
    groups->beyond = TrialBalance::storeGroupNets();
    TrialBalance::show(*groups, Level::Groups);
    groups->refresh();
    showTotals(TrialBalance::levelSums(Level::Groups, 0, 0, groups->beyond));
    showLevel(Level::Groups);
}

// No current row gives 0, just like a stored 0, so a caller that must tell them apart checks the
// index first.
qint64 TF_Tarazname::currentValue(Level level, const QString& column) const
{
    const QModelIndex current = grid(level)->currentIndex();
    if (!current.isValid())
        return 0;
    return model(level)->value(current.row(), model(level)->columnOf(column)).toLongLong();
}

QString TF_Tarazname::currentText(Level level, const QString& column) const
{
    const QModelIndex current = grid(level)->currentIndex();
    if (!current.isValid())
        return {};
    return model(level)->value(current.row(), model(level)->columnOf(column)).toString();
}

void TF_Tarazname::drillDown()
{
    switch (m_level) {
    case Level::Groups: {
        if (!grid(Level::Groups)->currentIndex().isValid())
            return;
        // Number and name are kept in members, since the deeper levels and the printed heading
        // need them after the groups' grid is hidden.
        m_grooh = int(currentValue(Level::Groups, QStringLiteral("grooh")));
        m_groupName = currentText(Level::Groups, QStringLiteral("name"));
        auto* ledgers = static_cast<LevelModel*>(model(Level::Ledgers));
        ledgers->beyond = TrialBalance::storeLedgerNets(m_grooh);
        TrialBalance::show(*ledgers, Level::Ledgers, m_grooh);
        ledgers->refresh();
        showTotals(TrialBalance::levelSums(Level::Ledgers, m_grooh, 0, ledgers->beyond));
        showLevel(Level::Ledgers);
        return;
    }
    case Level::Ledgers: {
        if (!grid(Level::Ledgers)->currentIndex().isValid())
            return;
        m_moin = int(currentValue(Level::Ledgers, QStringLiteral("moin")));
        m_ledgerName = currentText(Level::Ledgers, QStringLiteral("name"));
        // Details get no list of nets beyond range: theirs stays empty and levelSums is called
        // without one.
        TickedQueryModel* details = model(Level::Details);
        TrialBalance::show(*details, Level::Details, m_grooh, m_moin);
        details->refresh();
        showTotals(TrialBalance::levelSums(Level::Details, m_grooh, m_moin));
        showLevel(Level::Details);
        return;
    }
    case Level::Details: {
        // Without a current row this is 0, so the test below covers that case too.
        const qint64 id = currentValue(Level::Details, QStringLiteral("id_hesab"));
        if (id < 1)
            return;
        const QString name = VoucherStore().accountName(id);
        TF_Soorat_hesab::open()->showAccount(id, name);
        return;
    }
    }
}

// Goes up one level without reading again, so the upper grid keeps its rows. At the groups it does
// nothing.
void TF_Tarazname::goBack()
{
    if (m_level == Level::Details)
        showLevel(Level::Ledgers);
    else if (m_level == Level::Ledgers)
        showLevel(Level::Groups);
}

// Prints the level on screen. The heading gets the name of the parent: the group for ledgers, the
// ledger for details.
Report TF_Tarazname::printedReport() const
{
    TrialBalancePrint data;
    data.level = m_level;
    data.heading =
        TrialBalanceReport::heading(m_level, m_level == Level::Ledgers ? m_groupName : m_ledgerName);
    data.dateText = ReportTexts::reportDate(appState().mydate);
    data.rows = TrialBalanceReport::rowsOf(*model(m_level));
    data.beyond = beyond(m_level);
    return TrialBalanceReport::report(data);
}

void TF_Tarazname::print()
{
    ReportPreview::show(printedReport(), this);
}

void TF_Tarazname::tickedChanged()
{
    // The groups' list of nets beyond range goes along with the ticked ids, as those rows' stored
    // figures cannot be added. The new texts may be wider, so the labels are placed again
    // afterwards.
    const CheckedTotals t = TrialBalance::sumOf(model(Level::Groups)->tickedIds(), beyond(Level::Groups));
    m_bed_jam_radif->setText(Books::totalText(t.bed));
    m_bes_jam_radif->setText(Books::totalText(t.bes));
    placeTotals();
}

} // namespace vrn

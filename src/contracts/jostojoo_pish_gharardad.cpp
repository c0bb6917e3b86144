// The advanced contract search: text and ranges, a grid with ticks, opening, pictures and SMS.
#include "contracts/jostojoo_pish_gharardad.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "accounting/Books.h"
#include "attachments/AttachmentFolders.h"
#include "common/ColumnRow.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/Services.h"
#include "common/TickHeader.h"
#include "common/TypingSearch.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/WindowRights.h"
#include "contracts/Gharardad.h"
#include "data/LikePattern.h"
#include "data/UserHistory.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("جستجو پیشرفته قرارداد ها");
const QString searchLog = QStringLiteral("جستجوی قراردادها");
const QString noneTicked = QStringLiteral("موردی برای ارسال پیامک انتخاب نشده است");
const QString smsTemplate = QStringLiteral("قراردادها");
// Our own: a bound that is no whole number.
const QString badBound = QStringLiteral("مبلغ وارد شده عدد صحیح نیست");
} // namespace Texts

// One column of the list. The name is used as the model's column name, the suffix of the filter
// box's object name and raw SQL text in applyConditions, so it must stay a plain column name of
// the gharardad table.
struct GridColumn
{
    const char* name;
    QString title; // empty: hidden
    bool amount;
};

// The position in this list is the column number everywhere in the window: in the model, in the
// grid's hidden flags and in m_columnFilters. The loops all read this one list, so a column added
// in the middle shifts them together.
const QList<GridColumn>& gridColumns()
{
    static const QList<GridColumn> columns = {
        {"id_gharardad", QStringLiteral("شناسه قرارداد"), false},
        {"id_malek", {}, false},
        {"id_motaghazi", {}, false},
        {"id_malekin", QStringLiteral("شماره فایل مالک"), false},
        {"id_motaghaziyan", QStringLiteral("شماره فایل متقاضی"), false},
        {"name_malek", QStringLiteral("نام مالک"), false},
        {"name_motaghazi", QStringLiteral("نام متقاضی"), false},
        {"address_melk", QStringLiteral("آدرس ملک"), false},
        {"fee_kol", QStringLiteral("قیمت کل/رهن"), true},
        {"fee_metri", QStringLiteral("قیمت متری/اجاره"), true},
        {"tasviye_hesab", QStringLiteral("توضیحات"), false},
        {"moamele_type", QStringLiteral("نوع معامله"), false},
        {"gharardad_type", QStringLiteral("نوع قرارداد"), false},
        {"melk_type", QStringLiteral("نوع ملک"), false},
        {"gharardad_date", QStringLiteral("تاریخ قرارداد"), false},
        {"gharardad_time", {}, false},
        {"user_name", {}, false},
        {"aks", {}, false},
        {"log", {}, false},
        {"engheza_date", QStringLiteral("تاریخ انقضاء"), false},
        {"fee_komeision_malek", QStringLiteral("مبلغ کمیسیون مالک"), true},
        {"fee_komeision_motaghazi", QStringLiteral("مبلغ کمیسیون متقاضی"), true},
    };
    return columns;
}

// The QPointer turns null by itself when the window is destroyed, so instance() then makes a new
// one instead of handing out a dangling pointer.
QPointer<TF_jostojoo_pish_gharardad>& theInstance()
{
    static QPointer<TF_jostojoo_pish_gharardad> w;
    return w;
}

} // namespace

// Builds the panel, the grid and the filter row, then connects them. No search runs here:
// m_condition stays empty until showEvent presses the search button for the first time.
TF_jostojoo_pish_gharardad::TF_jostojoo_pish_gharardad(QWidget* parent)
    : QWidget(parent), m_text(namedEdit(QStringLiteral("name_malek"), this)), m_grid(new QTableView(this)),
      m_model(new TickedQueryModel(this)), m_filterRow(new QWidget(this))
{
    setObjectName(QStringLiteral("F_jostojoo_pish_gharardad"));
    setWindowTitle(Texts::caption);

    // The filter panel.
    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QGridLayout(panel);
    form->addWidget(namedLabel(QStringLiteral("Label3"), QStringLiteral("عبارت جستجو:"), panel), 0, 0);
    form->addWidget(m_text, 0, 1, 1, 2);
    // The order of the bounds is shared with the targets in readFilter, which match them by index
    // alone; change both together.
    const char* boundNames[6] = {"min_fee_kol",   "max_fee_kol",       "min_fee_metri",
                                 "max_fee_metri", "min_fee_komeision", "max_fee_komeision"};
    const QString boundCaptions[6] = {
        QStringLiteral("حداقل قیمت کل"),    QStringLiteral("حداکثر قیمت کل"),
        QStringLiteral("حداقل قیمت متری"),  QStringLiteral("حداکثر قیمت متری"),
        QStringLiteral("حداقل حق کمیسیون"), QStringLiteral("حداکثر حق کمیسیون")};
    for (int i = 0; i < 6; ++i) {
        m_bounds[i] = new NumberEdit(panel);
        m_bounds[i]->setObjectName(QString::fromLatin1(boundNames[i]));
        form->addWidget(new QLabel(boundCaptions[i], panel), i + 1, 0);
        form->addWidget(m_bounds[i], i + 1, 1);
        form->addWidget(new QLabel(QStringLiteral("تومان"), panel), i + 1, 2);
    }
    // Likewise matched by index in readFilter: 0 and 1 bound the contract date, 2 and 3 the expiry
    // date. showEvent fills the lists by the same numbers.
    const char* checkNames[4] = {"az_tarikh", "ta_tarikh", "az_tarikh1", "ta_tarikh1"};
    const char* listNames[4][3] = {{"day", "month", "year"},
                                   {"day2", "month2", "year2"},
                                   {"day_engheza", "month_engheza", "year_engheza"},
                                   {"day_engheza2", "month_engheza2", "year_engheza2"}};
    // Row 0 holds the text and rows 1 to 6 the bounds. From 7 on, the first heading takes row 7
    // with its dates on 8 and 9, the second row 10 with 11 and 12, the button 13, and the empty
    // row 14 takes the stretch.
    int row = 7;
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 0)
            form->addWidget(new QLabel(i == 0 ? QStringLiteral("تاریخ عقد قرارداد")
                                              : QStringLiteral("تاریخ انقضاء قرارداد"),
                                       panel),
                            row++, 0, 1, 3);
        m_checks[i] =
            new QCheckBox(i % 2 == 0 ? QStringLiteral("از تاریخ") : QStringLiteral("تا تاریخ"), panel);
        m_checks[i]->setObjectName(QString::fromLatin1(checkNames[i]));
        m_dates[i] =
            new DateLists(panel, QString::fromLatin1(listNames[i][0]), QString::fromLatin1(listNames[i][1]),
                          QString::fromLatin1(listNames[i][2]));
        // The box starts unticked and toggled is sent only on a change, so the first state has to
        // be set by hand.
        m_dates[i]->setEnabled(false);
        DateLists* lists = m_dates[i];
        connect(m_checks[i], &QCheckBox::toggled, lists, &QWidget::setEnabled);
        form->addWidget(m_checks[i], row, 0);
        form->addWidget(m_dates[i], row++, 1, 1, 2);
    }
    auto* BitBtn8 = namedButton(QStringLiteral("BitBtn8"), QStringLiteral("جستــــجو"), panel);
    form->addWidget(BitBtn8, row++, 0, 1, 3);
    form->setRowStretch(row, 1);

    // The grid with its buttons and filter row.
    auto* BitBtn6 = namedButton(QStringLiteral("BitBtn6"), QStringLiteral("ویرایش"), this);
    auto* BitBtn5 = namedButton(QStringLiteral("BitBtn5"), QStringLiteral("نمایش عکس ها"), this);
    auto* BitBtn18 = namedButton(QStringLiteral("BitBtn18"), QStringLiteral("ارسال پیامک"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn6, BitBtn5, BitBtn18})
        buttons->addWidget(b);
    buttons->addStretch();

    QList<PagedColumn> columns;
    for (const GridColumn& c : gridColumns()) {
        PagedColumn column{QString::fromLatin1(c.name), c.title};
        if (c.amount)
            column.format = [](const QVariant& v) { return Books::gridAmount(v); };
        columns << column;
    }
    guarded(
        [&] {
            m_model->setSource(QStringLiteral("gharardad"), QStringLiteral("id_gharardad"));
            m_model->setColumns(columns);
            // Stands in until the first search sets a real condition.
            m_model->setFilter(QStringLiteral("id_gharardad = -1"));
        },
        this);
    m_model->setFollowsWrites(true);
    m_model->setSortMarks(true);
    m_grid->setObjectName(QStringLiteral("DBGridEh2"));
    setUpTickedGrid(m_grid, m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::AlternateBase, QColor(236, 236, 255));
    m_grid->setPalette(palette);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // The filter boxes stand under their columns, placed by hand: they follow resizing, moving and
    // scrolling of the columns and never make the window wider than the grid.
    m_filterRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (int i = 0; i < gridColumns().size(); ++i) {
        const bool shown = !gridColumns().at(i).title.isEmpty();
        m_grid->setColumnHidden(i, !shown);
        // Hidden columns still append a null, which keeps the index in m_columnFilters equal to
        // the column number.
        QLineEdit* edit = nullptr;
        if (shown) {
            edit = new QLineEdit(m_filterRow);
            edit->setObjectName(QStringLiteral("filter_") + QString::fromLatin1(gridColumns().at(i).name));
            m_filterRow->setFixedHeight(edit->sizeHint().height());
            // Typing narrows the last search through applyConditions, not BitBtn8Click, so the
            // panel is not read again, the ticks are not cleared and no search is logged.
            new TypingSearch(edit, [this] { guarded([this] { applyConditions(); }, this); });
        }
        m_columnFilters << edit;
    }
    // The header gives the logical index, which stays the same when the user drags a column
    // elsewhere, so it still fits gridColumns.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_model->sortByTitle(column); });
    showFetchErrors(m_model, this);
    // Under the search's own right, as its buttons are.
    connect(m_grid, &QTableView::doubleClicked, this,
            [this] { guarded([this] { openCurrent(true); }, this); });
    m_grid->installEventFilter(this);
    followColumns(m_grid, m_filterRow, [this] { placeFilterRow(); });

    auto* right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(m_filterRow);
    right->addWidget(m_grid, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(right, 1);

    connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn18, &QPushButton::clicked, this, [this] { BitBtn18Click(); });
    installWindowKeys(this, EscKey::AskThenClose, CloseQuestion::arabic);
    // F3 acts in the grid only.
    for (QShortcut* s : findChildren<QShortcut*>()) {
        // An enabled shortcut would take the key before the grid gets it as a key press, and
        // eventFilter would not see it. The loop finds only shortcuts that exist by now, so it has
        // to stay after installWindowKeys.
        if (s->key() == QKeySequence(Qt::Key_F3))
            s->setEnabled(false);
    }
}

TF_jostojoo_pish_gharardad* TF_jostojoo_pish_gharardad::instance()
{
    QPointer<TF_jostojoo_pish_gharardad>& w = theInstance();
    if (!w) {
        w = new TF_jostojoo_pish_gharardad;
        applyWindowHabits(w, WindowKind::Normal);
    }
    return w;
}

// The right is set before the window is shown, because showing it runs showEvent and with it a
// search. For a window already visible, raise and activateWindow bring it to the front.
TF_jostojoo_pish_gharardad* TF_jostojoo_pish_gharardad::showInstance(const QWidget* opener)
{
    TF_jostojoo_pish_gharardad* w = instance();
    WindowRights::followOpener(w, opener);
    w->showMaximized();
    w->raise();
    w->activateWindow();
    return w;
}

void TF_jostojoo_pish_gharardad::hideInstance()
{
    // Asks theInstance and not instance(), so that hiding does not make a window that was never
    // opened.
    if (TF_jostojoo_pish_gharardad* w = theInstance())
        w->hide();
}

void TF_jostojoo_pish_gharardad::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimized window is
    // restored. Leaving here keeps the dates the user has picked and does not repeat the search.
    if (event->spontaneous())
        return;
    // The date bounds come back at every showing; the other filters keep their values.
    const Tmydate today = shamsiToday();
    // With today at 1403/5/20, the contract date bounds become 1403/1/1 to 1403/5/20 and the
    // expiry bounds 1404/1/1 to 1404/5/20. The tick boxes are left alone, so a date counts only
    // where its box is ticked.
    const QString nextYear = QString::number(today.myyear.toInt() + 1);
    const QString one = QStringLiteral("1");
    m_dates[0]->setDate({today.myyear, one, one});
    m_dates[1]->setDate(today);
    m_dates[2]->setDate({nextYear, one, one});
    m_dates[3]->setDate({nextYear, today.mymonth, today.myday});
    KeyboardLayout::activate(KeyboardLayout::persian);
    // Comes last, as readFilter takes the dates just set.
    BitBtn8Click();
}

// Fills only the fields that have a value and clears none, so f must come in fresh. On false it
// may be partly filled and is to be dropped.
bool TF_jostojoo_pish_gharardad::readFilter(ContractFilter& f)
{
    std::optional<qint64>* targets[6] = {&f.minFeeKol,   &f.maxFeeKol,     &f.minFeeMetri,
                                         &f.maxFeeMetri, &f.minCommission, &f.maxCommission};
    for (int i = 0; i < 6; ++i) {
        // An empty box leaves its bound unset, meaning no limit; a typed 0 is a real bound.
        if (m_bounds[i]->digits().isEmpty())
            continue;
        *targets[i] = m_bounds[i]->value();
        if (!*targets[i]) {
            Messages::warning(Texts::badBound, this);
            return false;
        }
    }
    std::optional<Tmydate>* dates[4] = {&f.dateFrom, &f.dateTo, &f.expiryFrom, &f.expiryTo};
    for (int i = 0; i < 4; ++i) {
        // The lists hold a date even while disabled, so the box decides whether it is used.
        if (m_checks[i]->isChecked())
            *dates[i] = m_dates[i]->date();
    }
    f.text = m_text->text();
    return true;
}

void TF_jostojoo_pish_gharardad::BitBtn8Click()
{
    guarded(
        [this] {
            // Logged before the filter is read, so a search stopped by a bad bound, and the one
            // run at each showing, are logged too.
            user_history(Texts::searchLog);
            ContractFilter f;
            // A bad bound keeps the previous rows.
            if (!readFilter(f))
                return;
            // The condition and the ticks are copied before either is changed, for the way back
            // below.
            const Condition previous = m_condition;
            const QList<qint64> ticks = m_model->ticked();
            m_condition = ContractRules::searchCondition(f);
            // Ticks of the former rows must not carry over, since BitBtn18Click sends to whatever
            // is ticked.
            m_model->clearTicks();
            try {
                applyConditions();
            } catch (...) {
                // An error keeps the previous rows and their ticks.
                m_condition = previous;
                applyConditions();
                for (qint64 id : ticks)
                    m_model->setTicked(id, true);
                // Passed on after the rollback so that guarded still learns of the failure.
                throw;
            }
        },
        this);
}

// Joins the panel's condition with the filter row and reloads the list. Both the search button and
// typing in a filter box end here.
void TF_jostojoo_pish_gharardad::applyConditions()
{
    // Before the first search there is nothing to narrow.
    if (m_condition.sql.isEmpty())
        return;
    // Works on a copy, so that the column terms do not pile up in m_condition from one call to the
    // next.
    Condition c = m_condition;
    for (int i = 0; i < m_columnFilters.size(); ++i) {
        QLineEdit* edit = m_columnFilters.at(i);
        if (!edit || edit->text().isEmpty())
            continue;
        // Two filled boxes add two terms, such as AND name_malek LIKE ? and AND address_melk LIKE
        // ?, with their values appended in the same order as the marks. A column name cannot be
        // bound, so it comes from gridColumns; the typed text is bound. The terms follow a bare
        // AND, so a top-level OR in the search's own SQL would need brackets there.
        c.sql += QStringLiteral(" AND %1 LIKE ?").arg(QString::fromLatin1(gridColumns().at(i).name)) +
                 likeEscape();
        c.values << containsPattern(edit->text());
    }
    m_model->setFilter(c.sql, c.values);
    m_model->refresh();
    placeFilterRow();
}

void TF_jostojoo_pish_gharardad::placeFilterRow()
{
    // Each box stands under its title, as wide as its column; what the grid scrolls away is cut off.
    for (int i = 0; i < m_columnFilters.size(); ++i) {
        if (QLineEdit* edit = m_columnFilters.at(i))
            edit->setGeometry(columnSpan(m_grid, i, m_filterRow));
    }
}

// Gives -1 when no row is current; the callers act only on an id above 0.
qint64 TF_jostojoo_pish_gharardad::currentId() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_model->idAt(current.row()) : -1;
}

void TF_jostojoo_pish_gharardad::openCurrent(bool readOnly)
{
    // Through the hook: opening for editing stands behind the contract window's right.
    const qint64 id = currentId();
    if (id > 0)
        call(services().namayesh_gharardad, id, readOnly);
}

void TF_jostojoo_pish_gharardad::BitBtn6Click()
{
    openCurrent(false);
}

void TF_jostojoo_pish_gharardad::BitBtn5Click()
{
    const qint64 id = currentId();
    if (id <= 0)
        return;
    guarded([&] { AttachmentFolders::open(ContractStore().folderOf(id).value_or(QString()), this); }, this);
}

void TF_jostojoo_pish_gharardad::BitBtn18Click()
{
    // Works on the ticked contracts, not on the current row as the other buttons do.
    const QList<qint64> ids = m_model->tickedIds();
    if (ids.isEmpty()) {
        Messages::information(Texts::noneTicked, this);
        return;
    }
    QString numbers;
    // When the lookup fails, numbers may hold only some of the contracts, so the message window is
    // not opened.
    if (!guarded(
            [&] {
                // A leading break, then the owner's and the applicant's phones of each contract.
                for (const QString& phones : ContractStore().partyPhones(ids))
                    numbers += QStringLiteral("\r\n") + phones;
            },
            this))
        return;
    // With no hook set, the button does nothing further.
    if (services().showSmsCompose)
        services().showSmsCompose(numbers, Texts::smsTemplate);
}

bool TF_jostojoo_pish_gharardad::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        // Read only, as with a double click; only BitBtn6 opens for editing. Returning true keeps
        // the key from the grid itself, while other keys pass through.
        guarded([this] { openCurrent(true); }, this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vrn

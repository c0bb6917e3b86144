/*
 * Shows a paged list of persons filtered by the typed text and hands the chosen row's name and id
 * back under a token. The constructor takes the token and sets up model and grid, both from one
 * column list. open() tests the right, fills in the text and shows the window; search() filters
 * the model and makes the first row current, and pick() delivers the current row and closes the
 * picker.
 */
#include "persons/jostojoo_ashkhas.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/PersonHandBack.h"
#include "common/RightsGuard.h"
#include "common/WindowRegistry.h"
#include "common/WindowRights.h"
#include "data/PagedQueryModel.h"
#include "persons/PersonStore.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("جستجو اشخاص");
const QString searchLabel = QStringLiteral("عبارت مورد نظر:");
} // namespace Texts

// One entry feeds both sides: column goes to the model, the rest steers the grid. An entry with
// shown false is still given to the model and only hidden in the grid.
struct GridColumn
{
    PagedColumn column;
    bool shown;
    bool sortable;
    int width;
};

// AlignAbsolute keeps these texts at the right edge; without it Qt swaps left and right in a
// right-to-left layout.
const Qt::Alignment longText = Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignTop;

// Column 0 is the id and column 1 the name: the pick reads them.
const QList<GridColumn>& gridColumns()
{
    // An entry's position is used as model column and header section alike, so widths, hiding and
    // title clicks all depend on this order.
    static const QList<GridColumn> columns = {
        {{QStringLiteral("id_ashkhas"), QStringLiteral("کد")}, true, true, 50},
        {{QStringLiteral("name_ashkhas"), QStringLiteral("نام")}, true, true, 160},
        {{QStringLiteral("tell_ashkhas"), QStringLiteral("تلفن"), {}, {}, longText}, true, false, 120},
        {{QStringLiteral("code_melli"), QStringLiteral("کد ملی")}, false, true, 90},
        {{QStringLiteral("address_ashkhas"), QStringLiteral("آدرس"), {}, {}, longText}, true, false, 200},
        {{QStringLiteral("maharat_ashkhas"), QStringLiteral("مهارت")}, true, true, 100},
        {{QStringLiteral("info_ashkhas"), QStringLiteral("سایر اطلاعات"), {}, {}, longText},
         true,
         false,
         160},
        {{QStringLiteral("emtiyaz_ashkhas"), QStringLiteral("امتیاز")}, true, true, 50},
        {{QStringLiteral("sex_ashkhas"), QStringLiteral("جنسیت")}, false, true, 60},
        {{QStringLiteral("ashkhas_date"), QStringLiteral("تاریخ ثبت")}, false, true, 80},
        {{QStringLiteral("ashkhas_time"), QStringLiteral("ساعت ثبت")}, false, true, 70},
        {{QStringLiteral("user_name"), QStringLiteral("کاربر ثبت")}, false, true, 80},
        {{QStringLiteral("log"), QStringLiteral("لاگ"), {}, {}, longText}, false, false, 150},
    };
    return columns;
}

// The list with its sorted title marked: bold when ascending, bold and red when descending.
class PersonListModel : public PagedQueryModel
{
public:
    using PagedQueryModel::PagedQueryModel;

    // Overrides only the font of the sorted title and, when descending, its colour; other roles,
    // the title text among them, come from the base class.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section == sortColumn()) {
            if (role == Qt::FontRole) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            if (role == Qt::ForegroundRole && sortOrder() == Qt::DescendingOrder)
                return QBrush(Qt::red);
        }
        return PagedQueryModel::headerData(section, orientation, role);
    }
};

} // namespace

TF_jostojoo_ashkhas::TF_jostojoo_ashkhas(QWidget* parent)
    : PickerWindow(Texts::caption, Texts::searchLabel, QStringLiteral("Edit1"), QStringLiteral("DBGridEh1"),
                   parent),
      m_token(PersonHandBack::waiting()), m_model(new PersonListModel(this))
{
    setObjectName(QStringLiteral("F_jostojoo_ashkhas"));
    // Closing destroys the window, so code that calls out and then touches it again needs a
    // guarded pointer, as in pick().
    setAttribute(Qt::WA_DeleteOnClose);
    searchEdit()->setMaxLength(255);

    QList<PagedColumn> columns;
    for (const GridColumn& c : gridColumns())
        columns << c.column;
    guarded([this, &columns] { PersonStore::setUpSearch(*m_model, columns); }, this);

    QTableView* list = grid();
    setModel(m_model);
    list->setWordWrap(false);
    list->setTextElideMode(Qt::ElideNone);
    list->setAlternatingRowColors(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::AlternateBase, QColor(236, 236, 255));
    list->setPalette(palette);
    // Two text lines per row; the row numbers stand in the vertical header.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With a line spacing of 16 pixels a row is 2 * 16 + 6 = 38 high.
    list->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().lineSpacing() + 6);
    QHeaderView* titles = list->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    // No arrow is needed, as PersonListModel marks the sorted title by font and colour.
    titles->setSortIndicatorShown(false);
    // Has to follow setModel(), since the header has no sections to size or hide until it has a
    // model.
    for (int i = 0; i < gridColumns().size(); ++i) {
        list->setColumnWidth(i, gridColumns().at(i).width);
        list->setColumnHidden(i, !gridColumns().at(i).shown);
    }

    connect(titles, &QHeaderView::sectionClicked, this, &TF_jostojoo_ashkhas::DBGridEh1TitleClick);
    showFetchErrors(m_model, this);
    resize(900, 420);
}

TF_jostojoo_ashkhas* TF_jostojoo_ashkhas::open(const QString& text, QWidget* opener)
{
    const QString right = WindowRights::rightFollowing(opener, QStringLiteral("TF_jostojoo_ashkhas"));
    // Tested before a window is created, so a refusal returns null without reaching fresh();
    // callers must allow for the null.
    if (!RightsGuard::allows(right, opener))
        return nullptr;
    auto* w = WindowRegistry::fresh<TF_jostojoo_ashkhas>(WindowKind::Normal);
    WindowRights::followOpener(w, opener);
    {
        // The search runs once, when the picker is shown.
        const QSignalBlocker blocker(w->searchEdit());
        w->searchEdit()->setText(text);
    }
    w->show();
    return w;
}

void TF_jostojoo_ashkhas::closeCurrent()
{
    if (TF_jostojoo_ashkhas* w = WindowRegistry::current<TF_jostojoo_ashkhas>())
        w->close();
}

void TF_jostojoo_ashkhas::search()
{
    // The chosen order stays while the text changes, so the marked title keeps telling the truth.
    PersonStore::setSearchText(*m_model, searchEdit()->text());
    m_model->refresh();
    // A current row lets pick() work without a click first. Column 1 is used because the name is
    // shown.
    if (m_model->rowCount() > 0)
        grid()->setCurrentIndex(m_model->index(0, 1));
}

void TF_jostojoo_ashkhas::pick()
{
    // An empty list hands nothing back, so the asking form keeps its person.
    const QModelIndex current = grid()->currentIndex();
    if (!current.isValid())
        return;
    // Id and name are copied out before the hand-back, which can run code that closes this window
    // and takes the model with it.
    const qint64 id = m_model->idAt(current.row());
    const QString name =
        m_model->value(current.row(), m_model->columnOf(QStringLiteral("name_ashkhas"))).toString();
    // Turns null once the window is destroyed, so the last step does not call close() on a dead
    // object.
    QPointer<TF_jostojoo_ashkhas> self(this);
    guarded([&] { PersonHandBack::deliverTo(m_token, name, id); }, this);
    // Filling the form's name field may have opened a fresh picker: that one closes too.
    closeCurrent();
    if (self)
        close();
}

void TF_jostojoo_ashkhas::DBGridEh1TitleClick(int column)
{
    // The range test comes first because at() needs a valid index. Phone, address and notes titles
    // ignore clicks.
    if (column < 0 || column >= gridColumns().size() || !gridColumns().at(column).sortable)
        return;
    // Clicks on one title alternate ascending and descending; another title starts ascending.
    const bool descending = m_model->sortColumn() == column && m_model->sortOrder() == Qt::AscendingOrder;
    m_model->sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The mark is computed in headerData(), so the titles must be repainted for it to move or
    // change colour.
    grid()->horizontalHeader()->viewport()->update();
    // Sorting puts other persons on top, so the cursor goes back to the first row, as after a
    // search.
    if (m_model->rowCount() > 0)
        grid()->setCurrentIndex(m_model->index(0, 1));
}

} // namespace vrn

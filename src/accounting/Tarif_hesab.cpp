/*
 * Runs the window that shows the chart of accounts as a tree and adds, edits and deletes its
 * groups, ledgers and detail accounts. m_action and m_level hold what the form is doing: the mode
 * buttons start an add, and a double-click in the tree loads an account for editing. Typed text
 * goes through check() and detailFields() to the store, while the parent's codes travel in m_grooh
 * and m_moin. A successful write clears the form and rebuilds the tree, unless a new detail
 * account was handed to a waiting window, which closes this one.
 */
#include "accounting/Tarif_hesab.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounting/AccountHandBack.h"
#include "accounting/Jostojoo_hesab.h"
#include "accounting/jostojoo_grooh.h"
#include "accounting/jostojoo_moin.h"
#include "common/ColumnLengths.h"
#include "common/Controls.h"
#include "common/Errors.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/PersonHandBack.h"
#include "common/TokenRouter.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"
#include "data/RecordEdit.h"
#include "persons/PersonStore.h"
#include "persons/jostojoo_ashkhas.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("تعریف حساب");
const QString root = QStringLiteral("حسابداری املاک ورنیک");
const QString newGroup = QStringLiteral("گروه جدید");
const QString newLedger = QStringLiteral("معین جدید");
const QString newDetail = QStringLiteral("تفصیلی جدید");
const QString groupLabel = QStringLiteral("نام گروه");
const QString ledgerLabel = QStringLiteral("نام معین");
const QString groupPlaceholder = QStringLiteral("کد گروه");
const QString ledgerPlaceholder = QStringLiteral("کد معین");
const QString accountPlaceholder = QStringLiteral("کد حساب");
const QString nameLabel = QStringLiteral("نام و نام خانوادگی");
const QString codeLabel = QStringLiteral("کد ملی");
const QString tellLabel = QStringLiteral("تلفن ها");
const QString maharatLabel = QStringLiteral("شغل");
const QString addressLabel = QStringLiteral("آدرس");
const QString infoLabel = QStringLiteral("توضیحات");
const QString sexLabel = QStringLiteral("جنسیت");
const QString emtiyazLabel = QStringLiteral("امتیاز");
// The chosen text itself is stored and later matched again by selectText(), so rewording an entry
// leaves accounts saved with the old wording unmatched. The first entry is the default that
// clearControls() selects.
const QStringList sexes = {QStringLiteral("مرد"), QStringLiteral("زن"), QStringLiteral("شرکت"),
                           QStringLiteral("حساب بانکی"), QStringLiteral("سایر")};
const QString personLookUp = QStringLiteral("جستجو در اطلاعات اشخاص");
const QString save = QStringLiteral("ثبت");
const QString edit = QStringLiteral("ویرایش");
const QString remove = QStringLiteral("حذف");
const QStringList hint = {QStringLiteral("جهت ویرایش گروه، معین"),
                          QStringLiteral("و یا تفصیلی، روی نام آن  در"),
                          QStringLiteral("لیست مجاور دوبار کلیک نمایید.")};

const QString duplicateName = QStringLiteral("این نام قبلا ثبت شده است!");
const QString groupRequired = QStringLiteral("نام گروه حتما باید وارد شود!");
const QString ledgerRequired = QStringLiteral("نام معین باید حتما وارد شود!");
const QString nameRequired = QStringLiteral("نام باید حتما وارد شود!");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString deleteQuestion = QStringLiteral("حساب انتخاب شده حذف می گردد، آیا مایلید؟");
const QString defaultAccount = QStringLiteral("این حساب جزء حسابهای پیش فرض می باشد و قابل حذف نیست");
const QString groupHasChildren =
    QStringLiteral("گروه انتخاب شده دارای زیر مجموعه می باشد، ابتدا باید همه آنها را حذف نمایید!");
const QString ledgerHasChildren =
    QStringLiteral("معین انتخاب شده دارای زیر مجموعه می باشد، ابتدا باید همه آنها را حذف نمایید!");
const QString detailHasLines =
    QStringLiteral("برای این حساب اسنادی ثبت شده است ابتدا باید همه آنهارا حذف نمایید!");
// Our own: the account, or the group or ledger to add under, was deleted at another workstation.
const QString missing = QStringLiteral("حساب مورد نظر یافت نشد");

// The person picker's token for this window.
const QString personToken = QStringLiteral("Tarif_hesab");
} // namespace Texts

// The windows that take a new detail account from the chart.
const QStringList handOverTokens = {QStringLiteral("daryaft"), QStringLiteral("pardakht"),
                                    QStringLiteral("asnad")};

// Tree node data: the account id; the depth gives the level.
constexpr int idRole = Qt::UserRole;

// Selects the entry whose text equals the value. A value that is not in the list leaves the
// current choice alone, so a caller that needs a known starting point must reset the box first, as
// clearControls() does.
void selectText(QComboBox* box, const QString& value)
{
    const int i = box->findText(value, Qt::MatchExactly);
    if (i >= 0)
        box->setCurrentIndex(i);
}

} // namespace

// Builds the controls and wires them; the tree stays empty until showEvent() fills it. The object
// names matter as well as the pointers, because the length limits further down are keyed by them.
TF_Tarif_hesab::TF_Tarif_hesab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Tarif_hesab"));
    applyWindowHabits(this, WindowKind::Normal);
    // With CustomizeWindowHint only the listed buttons appear, so the window can be minimised and
    // closed but has no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);

    m_TreeView1 = new QTreeWidget(this);
    m_TreeView1->setObjectName(QStringLiteral("TreeView1"));
    m_TreeView1->setLayoutDirection(Qt::RightToLeft);
    m_TreeView1->setHeaderHidden(true);
    m_TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double-click loads the account into the form, so it must not also fold or unfold the row.
    m_TreeView1->setExpandsOnDoubleClick(false);
    m_TreeView1->setMinimumWidth(320);

    m_BitBtn1 = namedButton(QStringLiteral("BitBtn1"), Texts::newGroup, this);
    m_BitBtn2 = namedButton(QStringLiteral("BitBtn2"), Texts::newLedger, this);
    m_BitBtn3 = namedButton(QStringLiteral("BitBtn3"), Texts::newDetail, this);

    m_GroupBox1 = new QGroupBox(this);
    m_GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    m_Label1 = namedLabel(QStringLiteral("Label1"), Texts::groupLabel, m_GroupBox1);
    m_Edit1 = namedEdit(QStringLiteral("Edit1"), m_GroupBox1);
    m_BitBtn6 = namedButton(QStringLiteral("BitBtn6"), QStringLiteral("…"), m_GroupBox1);
    m_Label2 = namedLabel(QStringLiteral("Label2"), Texts::ledgerLabel, m_GroupBox1);
    m_Edit2 = namedEdit(QStringLiteral("Edit2"), m_GroupBox1);
    m_BitBtn7 = namedButton(QStringLiteral("BitBtn7"), QStringLiteral("…"), m_GroupBox1);
    for (QPushButton* picker : {m_BitBtn6, m_BitBtn7}) {
        // The pickers stay out of the keyboard path: clicking one leaves the focus where it was,
        // and the tab order below omits them.
        picker->setFocusPolicy(Qt::NoFocus);
        picker->setFixedWidth(32);
    }
    m_code_grooh = namedLabel(QStringLiteral("code_grooh"), Texts::groupPlaceholder, m_GroupBox1);
    m_code_moin = namedLabel(QStringLiteral("code_moin"), Texts::ledgerPlaceholder, m_GroupBox1);
    m_code_hesab = namedLabel(QStringLiteral("code_hesab"), Texts::accountPlaceholder, m_GroupBox1);
    // These labels only mirror codes as text and are never laid out or read back here. What gets
    // stored comes from m_grooh, m_moin and m_accountId, so setting a label alone changes nothing.
    for (QLabel* hidden : {m_code_grooh, m_code_moin, m_code_hesab})
        hidden->hide();
    auto* names = new QGridLayout(m_GroupBox1);
    names->addWidget(m_Label1, 0, 0);
    names->addWidget(m_Edit1, 0, 1);
    names->addWidget(m_BitBtn6, 0, 2);
    names->addWidget(m_Label2, 1, 0);
    names->addWidget(m_Edit2, 1, 1);
    names->addWidget(m_BitBtn7, 1, 2);

    m_GroupBox2 = new QGroupBox(this);
    m_GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    m_name_ashkhas = namedEdit(QStringLiteral("name_ashkhas"), m_GroupBox2);
    m_code_melli = namedEdit(QStringLiteral("code_melli"), m_GroupBox2);
    m_tell_ashkhas = namedMemo(QStringLiteral("tell_ashkhas"), m_GroupBox2);
    m_maharat_ashkhas = namedEdit(QStringLiteral("maharat_ashkhas"), m_GroupBox2);
    m_address_ashkhas = namedMemo(QStringLiteral("address_ashkhas"), m_GroupBox2);
    m_info_ashkhas = namedMemo(QStringLiteral("info_ashkhas"), m_GroupBox2);
    m_sex_ashkhas = namedList(QStringLiteral("sex_ashkhas"), Texts::sexes, m_GroupBox2);
    QStringList ratings;
    // The ratings are the texts "1" to "5", so index 0 is the rating 1, which is what a cleared
    // form holds.
    for (int i = 1; i <= 5; ++i)
        ratings << QString::number(i);
    m_emtiyaz_ashkhas = namedList(QStringLiteral("emtiyaz_ashkhas"), ratings, m_GroupBox2);
    m_BitBtn8 = namedButton(QStringLiteral("BitBtn8"), Texts::personLookUp, m_GroupBox2);
    auto* person = new QFormLayout(m_GroupBox2);
    person->addRow(Texts::nameLabel, m_name_ashkhas);
    person->addRow(Texts::codeLabel, m_code_melli);
    person->addRow(Texts::tellLabel, m_tell_ashkhas);
    person->addRow(Texts::maharatLabel, m_maharat_ashkhas);
    person->addRow(Texts::addressLabel, m_address_ashkhas);
    person->addRow(Texts::infoLabel, m_info_ashkhas);
    person->addRow(Texts::sexLabel, m_sex_ashkhas);
    person->addRow(Texts::emtiyazLabel, m_emtiyaz_ashkhas);
    person->addRow(QString(), m_BitBtn8);

    m_BitBtn4 = namedButton(QStringLiteral("BitBtn4"), Texts::save, this);
    m_BitBtn9 = namedButton(QStringLiteral("BitBtn9"), Texts::edit, this);
    m_BitBtn5 = namedButton(QStringLiteral("BitBtn5"), Texts::remove, this);

    auto* modes = new QHBoxLayout;
    for (QPushButton* b : {m_BitBtn1, m_BitBtn2, m_BitBtn3})
        modes->addWidget(b);
    auto* hint = new QVBoxLayout;
    for (const QString& line : Texts::hint) {
        auto* label = new QLabel(line, this);
        label->setStyleSheet(QStringLiteral("color: maroon;"));
        hint->addWidget(label);
    }
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {m_BitBtn4, m_BitBtn9, m_BitBtn5})
        actions->addWidget(b);
    actions->addStretch();
    auto* side = new QVBoxLayout;
    side->addLayout(modes);
    side->addLayout(hint);
    side->addWidget(m_GroupBox1);
    side->addWidget(m_GroupBox2);
    side->addLayout(actions);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    // The stretch factor gives extra width to the tree; the form keeps its own.
    layout->addWidget(m_TreeView1, 1);

    // Rows from top to bottom, right to left within a row.
    const QList<QWidget*> order = {m_BitBtn1,         m_BitBtn2,         m_BitBtn3,      m_Edit1,
                                   m_Edit2,           m_name_ashkhas,    m_code_melli,   m_tell_ashkhas,
                                   m_maharat_ashkhas, m_address_ashkhas, m_info_ashkhas, m_sex_ashkhas,
                                   m_emtiyaz_ashkhas, m_BitBtn8,         m_BitBtn4,      m_BitBtn9,
                                   m_BitBtn5,         m_TreeView1};
    // Each call places one control right after its predecessor, so the pairs have to be linked
    // from front to back for the chain to hold.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Buttons that write nothing themselves go through run(); the three that change accounts are
    // wired separately below.
    const auto connectButton = [this](QPushButton* b, void (TF_Tarif_hesab::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { run(handler); });
    };
    connectButton(m_BitBtn1, &TF_Tarif_hesab::BitBtn1Click);
    connectButton(m_BitBtn2, &TF_Tarif_hesab::BitBtn2Click);
    connectButton(m_BitBtn3, &TF_Tarif_hesab::BitBtn3Click);
    // Adding, editing and deleting an account check the window's right again at the click.
    const auto connectWrite = [this](QPushButton* b, void (TF_Tarif_hesab::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RightsGuard::acting([this, handler] { (this->*handler)(); }, this); });
    };
    connectWrite(m_BitBtn4, &TF_Tarif_hesab::BitBtn4Click);
    connectWrite(m_BitBtn9, &TF_Tarif_hesab::BitBtn9Click);
    connectWrite(m_BitBtn5, &TF_Tarif_hesab::BitBtn5Click);
    connectButton(m_BitBtn6, &TF_Tarif_hesab::BitBtn6Click);
    connectButton(m_BitBtn7, &TF_Tarif_hesab::BitBtn7Click);
    connectButton(m_BitBtn8, &TF_Tarif_hesab::BitBtn8Click);
    connect(m_TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { guarded([&] { TreeView1DblClick(item); }, this); });
    installWindowKeys(this, EscKey::AskThenClose);

    // The person picker hands its choice here while this window is the one that asked.
    PersonHandBack::registerReceiver(Texts::personToken, this, [this](const QString&, qint64 id) {
        // The pick arrives from another window and not from one of this window's buttons, so it
        // needs its own guard around the handler.
        guarded([&] { receivePerson(id); }, this);
    });

    guarded(
        [this] {
            // The two name boxes and the person's name share one limit because each of them ends
            // up in the same name column, depending on the level being saved.
            const QHash<QString, int> columns = TDatabase::instance().columnLengths(QStringLiteral("hesab"));
            const int name = columns.value(QStringLiteral("name"));
            applyColumnLengths(
                this, {{QStringLiteral("Edit1"), name},
                       {QStringLiteral("Edit2"), name},
                       {QStringLiteral("name_ashkhas"), name},
                       {QStringLiteral("code_melli"), columns.value(QStringLiteral("code_melli"))},
                       {QStringLiteral("maharat_ashkhas"), columns.value(QStringLiteral("maharat"))}});
        },
        this);

    // "ثبت" and "ویرایش" are hidden until a mode shows them.
    m_BitBtn4->hide();
    m_BitBtn9->hide();
}

// show() runs showEvent() before it returns, and that resets the mode and disables the form. A
// mode such as startNewDetail() therefore has to be started after this call, not before.
TF_Tarif_hesab* TF_Tarif_hesab::open()
{
    auto* w = WindowRegistry::fresh<TF_Tarif_hesab>(WindowKind::Normal);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// Calls a handler of this window inside guarded(), so that every button wired with connectButton
// shares one way of dealing with errors.
void TF_Tarif_hesab::run(void (TF_Tarif_hesab::*handler)())
{
    guarded([this, handler] { (this->*handler)(); }, this);
}

void TF_Tarif_hesab::say(const QString& text)
{
    Messages::show(MessageIcon::None, text, QMessageBox::Ok, this);
}

void TF_Tarif_hesab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Resetting then would throw away a half-typed account.
    if (event->spontaneous())
        return;
    // Sizing and centring happen on the first show only, so a window shown again stays where the
    // user left it.
    if (!m_centred) {
        m_centred = true;
        resize(sizeHint().expandedTo(QSize(820, 560)));
        centreOnScreen(this);
    }
    KeyboardLayout::activate(KeyboardLayout::persian);
    // The controls are disabled one by one, not through their group box. Showing the box later is
    // therefore not enough: each mode must enable what it needs.
    for (QGroupBox* panel : {m_GroupBox1, m_GroupBox2})
        for (QWidget* control : panel->findChildren<QWidget*>())
            control->setEnabled(false);
    for (QPushButton* b : {m_BitBtn4, m_BitBtn5, m_BitBtn9})
        b->setEnabled(false);
    // With neither a level nor an action set, the save, edit and delete handlers return without
    // doing anything.
    m_level = Level::None;
    m_action = Action::None;
    guarded([this] { buildTree(); }, this);
}

// Sorts the flat rows into levels by which codes are zero: 3/0/0 is group 3, 3/2/0 is its ledger
// 2, and 3/2/7 is a detail account under that ledger. There is one pass per level, so a parent
// exists before its children whatever order the rows come in.
void TF_Tarif_hesab::buildTree()
{
    // Every row in one statement; groups, ledgers and details each in the database's order.
    const QList<ChartRow> rows = m_store.chartRows();
    // Cleared only after the rows have been read, so a read that throws leaves the old tree
    // standing. Clearing deletes the items, so no item pointer may be kept across this call.
    m_TreeView1->clear();
    auto* root = new QTreeWidgetItem(m_TreeView1, {Texts::root});
    // The root stands for no account; TreeView1DblClick() recognises it by its missing parent, not
    // by this 0.
    root->setData(0, idRole, qint64(0));

    QFont bold = m_TreeView1->font();
    bold.setBold(true);
    QHash<int, QTreeWidgetItem*> groups;
    QHash<QPair<int, int>, QTreeWidgetItem*> ledgers;
    for (const ChartRow& r : rows) {
        // If two rows carry the same group code, the first one becomes the node and the later one
        // is left out.
        if (r.moin == 0 && r.hesab == 0 && !groups.contains(r.grooh)) {
            auto* item = new QTreeWidgetItem(root, {r.name});
            // This is the row's own id, which showAccount() looks up, and not the group code that
            // the hash is keyed by.
            item->setData(0, idRole, r.id);
            item->setFont(0, bold);
            item->setForeground(0, QColor(128, 0, 0));
            groups.insert(r.grooh, item);
        }
    }
    for (const ChartRow& r : rows) {
        QTreeWidgetItem* group = groups.value(r.grooh);
        // value() gives null for an unknown group, so a ledger whose group has no row is left out.
        // The key needs both codes, because ledger 2 of group 3 and ledger 2 of group 5 are
        // different accounts.
        if (r.moin != 0 && r.hesab == 0 && group && !ledgers.contains({r.grooh, r.moin})) {
            auto* item = new QTreeWidgetItem(group, {r.name});
            item->setData(0, idRole, r.id);
            item->setForeground(0, QColor(Qt::blue));
            ledgers.insert({r.grooh, r.moin}, item);
        }
    }
    for (const ChartRow& r : rows) {
        if (r.moin == 0 || r.hesab == 0)
            continue;
        // A detail account whose ledger was not placed in the pass above is left out too.
        if (QTreeWidgetItem* ledger = ledgers.value({r.grooh, r.moin})) {
            auto* item = new QTreeWidgetItem(ledger, {r.name});
            item->setData(0, idRole, r.id);
            item->setForeground(0, QColor(0, 128, 0));
        }
    }
    // The root and the groups open, the ledgers closed.
    root->setExpanded(true);
    for (QTreeWidgetItem* group : std::as_const(groups))
        group->setExpanded(true);
}

// Takes the form back to a blank state from which a mode shows just its own parts. It changes
// neither m_level nor m_action, so the caller sets those.
void TF_Tarif_hesab::hideModes()
{
    m_GroupBox1->hide();
    m_GroupBox2->hide();
    for (QPushButton* b : {m_BitBtn4, m_BitBtn9, m_BitBtn5})
        b->hide();
}

// Typed shows a name for input, Shown displays it read-only, and Hidden removes the row. The
// pickers flag works on both pickers at once: adding a ledger passes Shown, Typed and false, which
// hides both, and BitBtn2Click() then brings back the group's picker alone.
void TF_Tarif_hesab::showNames(NameRow group, NameRow ledger, bool pickers)
{
    m_GroupBox1->show();
    const auto show = [pickers](QLabel* label, QLineEdit* edit, QPushButton* picker, NameRow row) {
        label->setVisible(row != NameRow::Hidden);
        // A read-only row keeps its label enabled when its picker can still change it.
        label->setEnabled(row == NameRow::Typed || pickers);
        edit->setVisible(row != NameRow::Hidden);
        edit->setEnabled(row == NameRow::Typed);
        picker->setVisible(pickers);
        picker->setEnabled(pickers);
    };
    show(m_Label1, m_Edit1, m_BitBtn6, group);
    show(m_Label2, m_Edit2, m_BitBtn7, ledger);
}

void TF_Tarif_hesab::showPersonPanel()
{
    m_GroupBox2->show();
    // showEvent() disabled the nested widgets explicitly, and enabling a parent does not undo
    // that, so the same recursive walk is needed here.
    for (QWidget* control : m_GroupBox2->findChildren<QWidget*>())
        control->setEnabled(true);
}

void TF_Tarif_hesab::showSave()
{
    m_BitBtn4->show();
    m_BitBtn4->setEnabled(true);
}

// Empties the form and zeroes the codes behind it, so that no name is left without its code or the
// reverse. m_level and m_action stay: after an add the same mode is ready for the next account,
// but its group and ledger must be picked again.
void TF_Tarif_hesab::clearControls()
{
    for (QLineEdit* e : {m_Edit1, m_Edit2, m_name_ashkhas, m_code_melli, m_maharat_ashkhas})
        e->clear();
    for (QPlainTextEdit* m : {m_tell_ashkhas, m_address_ashkhas, m_info_ashkhas})
        m->clear();
    m_sex_ashkhas->setCurrentIndex(0);
    m_emtiyaz_ashkhas->setCurrentIndex(0);
    m_code_grooh->setText(Texts::groupPlaceholder);
    m_code_moin->setText(Texts::ledgerPlaceholder);
    m_code_hesab->setText(Texts::accountPlaceholder);
    m_grooh = 0;
    m_moin = 0;
    m_accountId = 0;
    // Without a loaded account there is nothing to edit or delete.
    if (m_action == Action::Edit) {
        m_BitBtn9->setEnabled(false);
        m_BitBtn5->setEnabled(false);
    }
}

// The mode handlers share one order: hide everything, clear, set level and action, then show.
// clearControls() has to run before the codes are filled, since it zeroes them.
void TF_Tarif_hesab::BitBtn1Click()
{
    hideModes();
    clearControls();
    m_level = Level::Group;
    m_action = Action::Add;
    showNames(NameRow::Typed, NameRow::Hidden, false);
    showSave();
    m_Edit1->setFocus();
}

void TF_Tarif_hesab::BitBtn2Click()
{
    hideModes();
    clearControls();
    m_level = Level::Ledger;
    m_action = Action::Add;
    // The group's name cannot be typed; it comes from the picker, so that m_grooh is set together
    // with it.
    showNames(NameRow::Shown, NameRow::Typed, false);
    m_BitBtn6->show();
    m_BitBtn6->setEnabled(true);
    showSave();
    m_Edit2->setFocus();
}

void TF_Tarif_hesab::BitBtn3Click()
{
    hideModes();
    clearControls();
    m_level = Level::Detail;
    m_action = Action::Add;
    // Both parents come from the pickers here, and only the person's fields are open for typing.
    showNames(NameRow::Shown, NameRow::Shown, true);
    showPersonPanel();
    showSave();
    m_name_ashkhas->setFocus();
}

// Enters the new detail mode exactly as a click on its button would, guard included.
void TF_Tarif_hesab::startNewDetail()
{
    run(&TF_Tarif_hesab::BitBtn3Click);
}

// The name and the code must change together: check() looks only at the text of the name box,
// while saving uses m_grooh.
void TF_Tarif_hesab::setGroup(int grooh, const QString& name)
{
    m_Edit1->setText(name);
    m_grooh = grooh;
    m_code_grooh->setText(QString::number(grooh));
}

// Keeps the ledger's name and m_moin in step, for the same reason as setGroup().
void TF_Tarif_hesab::setLedger(int moin, const QString& name)
{
    m_Edit2->setText(name);
    m_moin = moin;
    m_code_moin->setText(QString::number(moin));
}

void TF_Tarif_hesab::BitBtn6Click()
{
    // The picker may answer after this window has gone; the QPointer is then null and the answer
    // is dropped.
    QPointer<TF_Tarif_hesab> self(this);
    TF_jostojoo_grooh::open([self](const QString& name, int grooh, int highestLedger) {
        if (!self)
            return;
        self->setGroup(grooh, name);
        // This puts the group's highest ledger number in the label only. It is not a chosen
        // ledger, so m_moin is not taken from it.
        self->m_code_moin->setText(QString::number(highestLedger));
        // A ledger chosen under another group does not belong to this one; a new ledger's typed
        // name stays.
        if (self->m_level == Level::Detail) {
            // Without this, ledger 4 picked under group 2 would stay in place when group 5 is
            // chosen, and the account would be saved under 5/4. With the name emptied as well,
            // check() asks for a ledger again.
            self->m_moin = 0;
            self->m_Edit2->clear();
            self->m_code_hesab->setText(Texts::accountPlaceholder);
        }
    });
}

void TF_Tarif_hesab::BitBtn7Click()
{
    QPointer<TF_Tarif_hesab> self(this);
    // The picker is given the group code held at this moment, which is 0 while no group has been
    // chosen.
    TF_jostojoo_moin::open(m_grooh, [self](const QString& name, int moin, int highestDetail) {
        if (!self)
            return;
        self->setLedger(moin, name);
        self->m_code_hesab->setText(QString::number(highestDetail));
    });
}

void TF_Tarif_hesab::BitBtn8Click()
{
    // The person picker hands its pick to the token waiting when it opens; the token of the window that
    // opened this chart waits again at once, so a new account still goes back to it.
    const QString previous = PersonHandBack::waiting();
    PersonHandBack::setWaiting(Texts::personToken);
    TF_jostojoo_ashkhas::open(m_name_ashkhas->text(), this);
    PersonHandBack::setWaiting(previous);
}

// Copies a person from the register into the form without storing anything; an unknown id changes
// nothing. While an account is being edited, the copied values differ from m_shown and so count as
// the clerk's changes.
void TF_Tarif_hesab::receivePerson(qint64 id)
{
    const std::optional<Person> person = PersonStore().find(id);
    if (!person)
        return;
    const PersonFields& f = person->fields;
    // Only what the register holds replaces what the controls show.
    const auto put = [](QLineEdit* edit, const QString& value) {
        if (!value.isEmpty())
            edit->setText(value);
    };
    const auto putMemo = [](QPlainTextEdit* memo, const QString& value) {
        if (!value.isEmpty())
            memo->setPlainText(value);
    };
    put(m_name_ashkhas, f.name_ashkhas);
    putMemo(m_tell_ashkhas, f.tell_ashkhas);
    put(m_code_melli, f.code_melli);
    putMemo(m_address_ashkhas, f.address_ashkhas);
    put(m_maharat_ashkhas, f.maharat_ashkhas);
    putMemo(m_info_ashkhas, f.info_ashkhas);
    // A rating or sex that is absent, or not in its list, leaves the box as it was.
    if (person->emtiyaz)
        selectText(m_emtiyaz_ashkhas, *person->emtiyaz);
    if (person->sex)
        selectText(m_sex_ashkhas, *person->sex);
    // Puts the cursor after the name without selecting it, so further typing adds to the name and
    // does not replace it.
    m_name_ashkhas->end(false);
}

void TF_Tarif_hesab::TreeView1DblClick(QTreeWidgetItem* item)
{
    const bool wasEditing = m_action == Action::Edit;
    clearControls();
    // A double-click on the root only empties the form. It also ends an edit, because no account
    // is loaded any more, whereas an add mode stays on.
    if (!item || !item->parent()) {
        if (wasEditing)
            m_action = Action::None;
        return;
    }
    // Only the id is passed on, since showAccount() may rebuild the tree and thereby delete the
    // item.
    showAccount(item->data(0, idRole).toLongLong());
}

// Loads one account for editing. Both callers clear the form first, and this relies on it: a group
// fills only its own name, and a list box keeps its choice when the stored value is not listed.
void TF_Tarif_hesab::showAccount(qint64 id)
{
    const std::optional<Account> account = m_store.account(id);
    if (!account) {
        // The tree still offered an account that is gone, so it is rebuilt from the current rows.
        say(Texts::missing);
        buildTree();
        return;
    }
    hideModes();
    m_action = Action::Edit;
    m_accountId = account->id;
    m_grooh = account->grooh;
    m_moin = account->moin;
    for (QPushButton* b : {m_BitBtn9, m_BitBtn5}) {
        b->show();
        b->setEnabled(true);
    }
    // In each case the label of the account's own level gets its id, and the labels above it get
    // the parents' codes.
    switch (account->level()) {
    case AccountLevel::Group:
        m_level = Level::Group;
        showNames(NameRow::Typed, NameRow::Hidden, false);
        m_Edit1->setText(account->fields.name);
        m_code_grooh->setText(QString::number(account->id));
        break;
    case AccountLevel::Ledger:
        m_level = Level::Ledger;
        showNames(NameRow::Shown, NameRow::Typed, false);
        m_Edit2->setText(account->fields.name);
        m_code_grooh->setText(QString::number(account->grooh));
        m_code_moin->setText(QString::number(account->id));
        // The group's name has to be looked up because the loaded fields hold only the ledger's
        // own. It is needed for more than display: check() refuses an empty group name.
        m_Edit1->setText(m_store.groupName(account->grooh));
        break;
    case AccountLevel::Detail: {
        m_level = Level::Detail;
        // No pickers while editing, so an existing account cannot be moved to another group or
        // ledger from this form.
        showNames(NameRow::Shown, NameRow::Shown, false);
        showPersonPanel();
        const DetailFields& f = account->fields;
        m_code_grooh->setText(QString::number(account->grooh));
        m_code_moin->setText(QString::number(account->moin));
        m_code_hesab->setText(QString::number(account->id));
        m_name_ashkhas->setText(f.name);
        m_code_melli->setText(f.code_melli);
        m_tell_ashkhas->setPlainText(f.tell);
        m_address_ashkhas->setPlainText(f.address);
        m_maharat_ashkhas->setText(f.maharat);
        m_info_ashkhas->setPlainText(f.info);
        selectText(m_sex_ashkhas, f.sex);
        selectText(m_emtiyaz_ashkhas, f.emtiyaz);
        m_Edit1->setText(m_store.groupName(account->grooh));
        m_Edit2->setText(m_store.ledgerName(account->grooh, account->moin));
        break;
    }
    }
    // m_loaded is what the store returned, and m_shown is what the controls give back for it, so
    // this must come after they are filled. Comparing against m_shown keeps the form's own
    // differences from passing as edits: a stored rating of "7" is not listed, the box stays on
    // "1", and m_shown holds "1" too, so leaving it alone writes nothing.
    m_loaded = account->fields;
    m_shown = ChartStore::columns(detailFields());
}

// Gives the name typed for the level in work. Trimming means that a name made only of spaces
// counts as empty in check().
QString TF_Tarif_hesab::nameOfLevel() const
{
    switch (m_level) {
    case Level::Group:
        return m_Edit1->text().trimmed();
    case Level::Ledger:
        return m_Edit2->text().trimmed();
    case Level::Detail:
        return m_name_ashkhas->text().trimmed();
    case Level::None:
        break;
    }
    return {};
}

DetailFields TF_Tarif_hesab::detailFields() const
{
    DetailFields f;
    f.name = nameOfLevel();
    // For a group or a ledger the remaining fields stay empty. They are equally empty in m_shown,
    // so an edit there can find a change only in the name.
    if (m_level != Level::Detail)
        return f;
    f.code_melli = m_code_melli->text().trimmed();
    f.sex = m_sex_ashkhas->currentText();
    f.tell = m_tell_ashkhas->toPlainText();
    f.address = m_address_ashkhas->toPlainText();
    f.maharat = m_maharat_ashkhas->text().trimmed();
    f.emtiyaz = m_emtiyaz_ashkhas->currentText();
    f.info = m_info_ashkhas->toPlainText();
    return f;
}

// Returns the message for the first problem found, or an empty string when the form may be saved.
// A new account passes 0; an edit passes its own id, so that saving account 12 under its unchanged
// name does not report 12 as its own duplicate.
QString TF_Tarif_hesab::check(qint64 exceptId)
{
    const QString name = nameOfLevel();
    // An empty name skips the lookup and is caught by the required-name tests below, which give
    // the fitting message.
    if (!name.isEmpty() && m_store.nameTaken(name, exceptId))
        return Texts::duplicateName;
    if (m_Edit1->text().trimmed().isEmpty())
        return Texts::groupRequired;
    // A group has no ledger row, so the tests below would refuse it for a box it never shows.
    if (m_level == Level::Group)
        return {};
    if (m_Edit2->text().trimmed().isEmpty())
        return Texts::ledgerRequired;
    if (m_level == Level::Detail && name.isEmpty())
        return Texts::nameRequired;
    return {};
}

void TF_Tarif_hesab::BitBtn4Click()
{
    if (m_action != Action::Add || m_level == Level::None)
        return;
    if (const QString problem = check(0); !problem.isEmpty()) {
        say(problem);
        return;
    }
    // Taken before saving, because the name is still needed for the handover afterwards.
    const DetailFields fields = detailFields();
    ChartStore::Saved result;
    switch (m_level) {
    case Level::Group:
        result = m_store.addGroup(fields.name);
        break;
    case Level::Ledger:
        result = m_store.addLedger(m_grooh, fields.name);
        break;
    case Level::Detail:
        result = m_store.addDetail(m_grooh, m_moin, fields);
        break;
    case Level::None:
        return;
    }
    // The name can be taken between check() and the insert, so the store's answer is tested as
    // well. Both failures leave the typed text in place for another try.
    if (result.outcome == ChartStore::Outcome::DuplicateName) {
        say(Texts::duplicateName);
        return;
    }
    if (result.outcome == ChartStore::Outcome::Missing) {
        say(Texts::missing);
        return;
    }
    say(Texts::saved);
    if (m_level == Level::Detail) {
        // handOver() may close this window, and closing may delete it. The pointer is tested
        // before isVisible(), because calling a member of a deleted window would be an access to
        // freed memory.
        QPointer<TF_Tarif_hesab> self(this);
        handOver(fields.name, result.id);
        if (!self || !isVisible())
            return;
    }
    clearControls();
    buildTree();
}

// Offers the new account to the window waiting for one. If nobody takes it, this window stays open
// and BitBtn4Click() goes on to clear the form for the next entry.
void TF_Tarif_hesab::handOver(const QString& name, qint64 id)
{
    // Only the voucher windows take a new detail account; any other token leaves this window open.
    const QString token = TokenRouter::waiting();
    if (!handOverTokens.contains(token))
        return;
    AccountChoice choice{name, id, 0, 0, AccountChoice::From::NewAccount};
    if (!AccountHandBack::deliverTo(token, choice))
        return;
    TF_Jostojoo_hesab::closeCurrent();
    // Closing comes last, because nothing here may touch the window once it could be gone.
    close();
}

void TF_Tarif_hesab::BitBtn9Click()
{
    // After an edit or a delete, m_action is still Edit but clearControls() has zeroed the id, so
    // the id must be tested too.
    if (m_action != Action::Edit || m_accountId == 0)
        return;
    if (const QString problem = check(m_accountId); !problem.isEmpty()) {
        say(problem);
        return;
    }
    // Only what the clerk changed is written.
    ChartStore::Outcome outcome;
    try {
        outcome =
            m_store.edit(m_accountId, m_loaded, changedColumns(m_shown, ChartStore::columns(detailFields())));
    } catch (const ChangedElsewhere& e) {
        if (Messages::question(e.text(), this)) {
            // clearControls() zeroes m_accountId, so the id is copied before the account is loaded
            // again. Reloading discards what was typed; answering no keeps it in the form.
            const qint64 id = m_accountId;
            clearControls();
            showAccount(id);
        }
        return;
    }
    // Only a duplicate name returns here with the form intact, so the name can be corrected. A
    // missing account goes on to the clearing and the rebuild, which drops it from the tree.
    if (outcome == ChartStore::Outcome::DuplicateName) {
        say(Texts::duplicateName);
        return;
    }
    if (outcome == ChartStore::Outcome::Missing) {
        say(Texts::missing);
    } else {
        say(Texts::saved);
    }
    clearControls();
    buildTree();
}

void TF_Tarif_hesab::BitBtn5Click()
{
    if (m_action != Action::Edit || m_accountId == 0)
        return;
    // Declining also unloads the account, so it has to be double-clicked again before anything
    // else is done with it.
    if (!Messages::confirm(Texts::deleteQuestion, this)) {
        clearControls();
        buildTree();
        return;
    }
    // The store decides whether the account may go. The four refusals return with the account
    // still loaded, while Missing and Deleted both mean that the row is gone, so they fall through
    // to the clearing and the rebuild.
    switch (m_store.remove(m_accountId)) {
    case ChartStore::Removal::DefaultAccount:
        say(Texts::defaultAccount);
        return;
    case ChartStore::Removal::GroupHasChildren:
        say(Texts::groupHasChildren);
        return;
    case ChartStore::Removal::LedgerHasChildren:
        say(Texts::ledgerHasChildren);
        return;
    case ChartStore::Removal::DetailHasLines:
        say(Texts::detailHasLines);
        return;
    case ChartStore::Removal::Missing:
        say(Texts::missing);
        break;
    case ChartStore::Removal::Deleted:
        break;
    }
    clearControls();
    buildTree();
}

} // namespace vrn

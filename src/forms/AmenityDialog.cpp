/*
 * Shows a list of column and caption pairs as tick boxes and moves their state to and from
 * database rows. A derived dialog constructs the ticks, may append layouts with addPart and chain,
 * and then calls finish for the closing button and the key handling. Column names tie the parts
 * together: they name the boxes, key the hash and, through m_columns, set the order of reading and
 * writing. The button and F5 only hide the window, so the ticks stay available to whoever collects
 * them.
 */
#include "forms/AmenityDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QVBoxLayout>

#include "common/KeyboardLayout.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

namespace vrn::forms {
namespace {

namespace Texts {
const QString caption = QStringLiteral("امکانات");
const QString close = QStringLiteral("ثبت");
const QString yes = QStringLiteral("True");
const QString no = QStringLiteral("False");
} // namespace Texts

// The guarded pointers turn null when a dialog is destroyed, so the destructor has no entry to
// remove.
QHash<QString, QPointer<AmenityDialog>>& latestDialogs()
{
    static QHash<QString, QPointer<AmenityDialog>> dialogs;
    return dialogs;
}

} // namespace

AmenityDialog::AmenityDialog(QWidget* owner, const QString& objectName, const QList<Amenity>& checks,
                             int perRow, const QStringList& wordColumns)
    : QWidget(owner), m_words(wordColumns)
{
    setObjectName(objectName);
    applyWindowHabits(this, WindowKind::Normal);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);

    auto* grid = new QGridLayout;
    for (int i = 0; i < checks.size(); ++i) {
        const Amenity& a = checks.at(i);
        // A gap still uses up its index: with perRow 4, entry 5 goes to row 1, column 1, even when
        // entry 4 is empty.
        if (a.column.isEmpty())
            continue;
        auto* box = new QCheckBox(a.caption, this);
        box->setObjectName(a.column);
        grid->addWidget(box, i / perRow, i % perRow);
        m_checks.insert(a.column, box);
        m_columns << a.column;
        chain(box);
    }
    m_layout = new QVBoxLayout(this);
    // The window follows its layout's size, so parts added later enlarge it.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    m_layout->addLayout(grid);
    latestDialogs().insert(objectName, this);
}

AmenityDialog::~AmenityDialog() = default;

AmenityDialog* AmenityDialog::latest(const QString& objectName)
{
    return latestDialogs().value(objectName).data();
}

void AmenityDialog::chain(QWidget* w)
{
    if (m_previous)
        QWidget::setTabOrder(m_previous, w);
    m_previous = w;
}

void AmenityDialog::addPart(QLayout* part)
{
    m_layout->addSpacing(8);
    m_layout->addLayout(part);
}

void AmenityDialog::finish()
{
    auto* done = new QPushButton(Texts::close, this);
    done->setObjectName(QStringLiteral("BitBtn1"));
    chain(done);
    connect(done, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(done);
    buttons->addStretch();
    m_layout->addLayout(buttons);
    installEventFilter(this);
    // The children are watched too, so that a focused control does not take one of these keys
    // first.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void AmenityDialog::collectChecks(Row& row, const QStringList& skipped) const
{
    for (const QString& column : m_columns) {
        if (skipped.contains(column))
            continue;
        // The lookup cannot fail, since the constructor fills m_columns and m_checks together.
        const bool ticked = m_checks.value(column)->isChecked();
        if (m_words.contains(column))
            row.append({column, ticked ? Texts::yes : Texts::no});
        else
            row.append({column, ticked ? -1 : 0});
    }
}

// The reader is also called for a null value and decides what it means for the tick.
void AmenityDialog::fillChecks(const QSqlRecord& row, const std::function<bool(const QVariant&)>& reader)
{
    for (const QString& column : m_columns) {
        const int i = row.indexOf(column);
        if (i >= 0)
            m_checks.value(column)->setChecked(reader(row.value(i)));
    }
}

void AmenityDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window also sends a show event; that one must not move the window or
    // switch the keyboard.
    if (event->spontaneous())
        return;
    KeyboardLayout::activate(KeyboardLayout::persian);
    centreOnScreen(this);
}

bool AmenityDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_F5:
        hide();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F3:
        if (services().openQuickSearch)
            services().openQuickSearch();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace vrn::forms

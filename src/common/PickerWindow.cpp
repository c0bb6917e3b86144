/*
 * Joins a search box and a list into one keyboard-driven window, leaving the query and the
 * hand-back to the subclass's search() and pick(). A change of the text runs search() through
 * TypingSearch, and showing the window runs it directly. The event filter on both widgets decides
 * whether Enter picks or moves down into the list.
 */
#include "common/PickerWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/TypingSearch.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"

namespace vrn {

PickerWindow::PickerWindow(const QString& caption, const QString& label, const QString& editName,
                           const QString& gridName, QWidget* parent, EscKey esc, EnterPicks enter)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_grid(new QTableView(this)), m_enter(enter)
{
    applyWindowHabits(this, WindowKind::Normal);
    // Replaces the whole set of window flags, so it has to follow applyWindowHabits to have the
    // last word.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    m_edit->setObjectName(editName);
    m_edit->setLayoutDirection(Qt::RightToLeft);
    m_grid->setObjectName(gridName);
    m_grid->setLayoutDirection(Qt::RightToLeft);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this));
    row->addWidget(m_edit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_grid, 1);

    connect(m_grid, &QTableView::doubleClicked, this, [this] { pick(); });
    m_edit->installEventFilter(this);
    m_grid->installEventFilter(this);
    // After the filter above, so that Enter sees the list of the latest text.
    m_typing = new TypingSearch(m_edit, [this] { guarded([this] { search(); }, this); });
    installWindowKeys(this, esc);
    KeyboardLayout::activate(KeyboardLayout::persian);
}

void PickerWindow::setModel(QAbstractItemModel* model)
{
    m_grid->setModel(model);
}

void PickerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored;
    // the list and the focus stay as they were.
    if (event->spontaneous())
        return;
    // Centred on the first show only, so a picker shown again stays where the user moved it.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    guarded([this] { search(); }, this);
    m_edit->setFocus();
    // Puts the caret at the end with nothing selected, so typing adds to text left in the box.
    m_edit->end(false);
}

bool PickerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        const int rows = m_grid->model() ? m_grid->model()->rowCount() : 0;
        // In the search box of a list-only picker, Enter takes a single highlighted match; with more
        // matches it goes down into the list, where the next Enter picks.
        if (enter && (watched == m_grid || m_enter == EnterPicks::InSearchAndList ||
                      (rows == 1 && m_grid->currentIndex().isValid()))) {
            // With InSearchAndList this also runs on an empty list, so pick() must cope with no
            // current row.
            pick();
            return true;
        }
        if (watched == m_edit && (key == Qt::Key_Down || enter)) {
            m_grid->setFocus(Qt::TabFocusReason);
            // A row that is already current is kept; otherwise the first is selected, so that the
            // next Enter has something to pick.
            if (!m_grid->currentIndex().isValid() && m_grid->model() && m_grid->model()->rowCount() > 0)
                m_grid->selectRow(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vrn

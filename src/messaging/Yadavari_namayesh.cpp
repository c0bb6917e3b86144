/*
 * Shows the reminders of a span of days in a grid with a details area. ReminderSpanWindow does the
 * work for both configurations: yaftan_yadavari_emrooz() works out the span, sets the model's
 * filter and refreshes it. The search runs on each show and, while the window is visible, on each
 * ReminderNotices::changed. In the AroundToday configuration the span is taken from today and the
 * settings; in OneDay it is the day given by setDay(), which has to be called before the search.
 */
#include "messaging/Yadavari_namayesh.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/Modal.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/ReminderStore.h"
#include "data/RuntimeSettings.h"
#include "data/TickedQueryModel.h"
#include "messaging/ReminderRows.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("نمایش یادآوری");
const QString todayHeading = QStringLiteral("لیست یادآوری های امروز");
} // namespace Texts

ShamsiDay today()
{
    const Tmydate d = shamsiToday();
    return {d.myyear.toInt(), d.mymonth.toInt(), d.myday.toInt()};
}

// For display, without leading zeros: 1403, 7, 5 gives "1403/7/5".
QString unpadded(const ShamsiDay& d)
{
    return QStringLiteral("%1/%2/%3").arg(d.year).arg(d.month).arg(d.day);
}

void selectDay(DateLists* lists, const ShamsiDay& d)
{
    // The lists take text, and QString::number adds no leading zero, so month 7 is selected as
    // "7".
    lists->setDate({QString::number(d.year), QString::number(d.month), QString::number(d.day)});
}

} // namespace

ReminderSpanWindow::ReminderSpanWindow(Span span, const QString& heading, QWidget* parent)
    : QWidget(parent), m_span(span), m_day(today()), m_model(new TickedQueryModel(this))
{
    applyWindowHabits(this, WindowKind::Normal);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);
    guarded([this] { ReminderStore::setUpList(*m_model, reminderColumns()); }, this);

    auto* label1 = namedLabel(QStringLiteral("Label1"), heading, this);
    QFont big = label1->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    label1->setFont(big);
    m_tarikh = namedLabel(QStringLiteral("tarikh"), QString(), this);
    m_tarikh->setFont(big);
    m_first = new DateLists(this);
    m_last = new DateLists(this, QStringLiteral("day2"), QStringLiteral("month2"), QStringLiteral("year2"));
    // These lists only mirror the ends of the span; the filter is built from the span itself.
    m_first->hide();
    m_last->hide();
    m_grid = reminderGrid(m_model, this);

    const ReminderDetails details = reminderDetails(this);

    auto* top = new QHBoxLayout;
    top->addWidget(label1);
    top->addWidget(m_tarikh);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(details.group);

    m_rows = new ReminderRows(m_grid, m_model, details, true, this);
    // A hidden window can skip the notice, because showEvent searches again anyway. With this as
    // the context object, the connection ends when the window is destroyed.
    connect(&ReminderNotices::instance(), &ReminderNotices::changed, this, [this] {
        if (isVisible())
            guarded([this] { yaftan_yadavari_emrooz(); }, this);
    });
    installWindowKeys(this, EscKey::Close);
    resize(sizeHint().expandedTo(QSize(900, 560)));
}

void ReminderSpanWindow::setDay(const ShamsiDay& day)
{
    // Lasts only in the OneDay configuration, since the AroundToday search overwrites m_day.
    m_day = day;
    selectDay(m_first, day);
    selectDay(m_last, day);
}

void ReminderSpanWindow::yaftan_yadavari_emrooz()
{
    ShamsiSpan span{m_day, m_day};
    if (m_span == Span::AroundToday) {
        const GeneralSettings& g = runtimeSettings().general;
        // Today is read again at every search, so a window left open past midnight moves on to the
        // new day. With 2 days before and 3 after, 1403/07/10 gives the span 1403/07/08 to
        // 1403/07/13.
        m_day = today();
        span = spanAround(m_day, spanDays(g.yadavari_ghabl), spanDays(g.yadavari_baad));
        selectDay(m_first, span.first);
        selectDay(m_last, span.last);
    }
    m_tarikh->setText(unpadded(m_day));
    m_rows->clear();
    // A reminder stepped past its month's end (1403/07/31) stands on the month's last day.
    ReminderStore::setSpanFilter(*m_model, span.first.text(), lastStoredOn(span.last).text());
    m_model->refresh();
}

void ReminderSpanWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window does not search again; each show made by the program does.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    KeyboardLayout::activate(KeyboardLayout::persian);
    guarded([this] { yaftan_yadavari_emrooz(); }, this);
}

TF_Yadavari_namayesh::TF_Yadavari_namayesh(QWidget* parent)
    : ReminderSpanWindow(Span::AroundToday, Texts::todayHeading, parent)
{
    setObjectName(QStringLiteral("F_Yadavari_namayesh"));
}

TF_Yadavari_namayesh* TF_Yadavari_namayesh::openFresh()
{
    auto* w = WindowRegistry::fresh<TF_Yadavari_namayesh>(WindowKind::Normal);
    w->show();
    return w;
}

bool TF_Yadavari_namayesh::showAfterLogin()
{
    auto* w = WindowRegistry::current<TF_Yadavari_namayesh>();
    if (!w)
        w = WindowRegistry::fresh<TF_Yadavari_namayesh>(WindowKind::Normal);
    // The search runs before anything is shown, because the row count decides whether the window
    // appears. Showing it then searches once more through showEvent.
    w->yaftan_yadavari_emrooz();
    if (w->model()->rowCount() == 0)
        return false;
    execModal(w);
    return true;
}

} // namespace vrn

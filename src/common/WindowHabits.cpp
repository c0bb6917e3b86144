#include "common/WindowHabits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextEdit>
#include <QTextOption>
#include <QTimer>

#include "common/WindowRegistry.h"

namespace vrn {
namespace {

const char* const centredProperty = "vrnCentred";
const char* const fittedProperty = "vrnColumnsFitted";
const char* const joinedProperty = "vrnWholeCharacters";
const char* const stackedProperty = "vrnStackedModal";
const char* const draggedProperty = "vrnDraggedByTheClerk";

// Whether the pointer holds the window by its title bar, as when the clerk drags it (with room for a
// pointer that has run ahead of the window).
bool heldByTitleBar(const QWidget* w)
{
    const QMargins frame = frameAllowance(w);
    const QRect g = w->geometry();
    const QRect titleBar(g.left() - frame.left(), g.top() - frame.top(),
                         g.width() + frame.left() + frame.right(), frame.top());
    const int slack = frame.top();
    return titleBar.adjusted(-slack, -slack, slack, slack).contains(QCursor::pos());
}

// A figure: an amount, a phone or a code of digits, with its separators and sign.
bool isFigure(const QString& text)
{
    static const QRegularExpression figure(
        QStringLiteral("^\\s*[-+]?[0-9\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}]"
                       "[0-9\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669},./:\\-\\x{066B}\\x{066C}]*\\s*$"));
    return figure.match(text).hasMatch();
}

// Shows cells through isolateLeftToRightRuns; the model's data stays as stored. A figure stays on one
// line and whole; one wider than its cell shows its cut with an ellipsis.
class IsolatingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return isolateLeftToRightRuns(QStyledItemDelegate::displayText(value, locale));
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (!isFigure(opt.text)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        opt.features &= ~QStyleOptionViewItem::WrapText;
        opt.textElideMode = Qt::ElideNone;
        const QString figure = opt.text.trimmed();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int room =
            style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).width() - 2 * margin;
        opt.text = opt.fontMetrics.horizontalAdvance(figure) <= room
                       ? figure
                       : isolateLeftToRight(opt.fontMetrics.elidedText(figure, Qt::ElideRight, room));
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
};

bool centredWindowType(const QWidget* w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

class Habits : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            polish(watched);
        } else if (event->type() == QEvent::Hide && watched->isWidgetType() && !event->spontaneous()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->property(stackedProperty).toBool()) {
                w->setProperty(stackedProperty, false);
                w->setWindowModality(Qt::NonModal);
            }
        } else if (event->type() == QEvent::Resize && watched->isWidgetType()) {
            // A size fixed after the window was placed: it is placed again where it no longer fits.
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && centredWindowType(w) && w->property(centredProperty).toBool())
                keepWholeOnScreen(w);
        } else if (event->type() == QEvent::Move && watched->isWidgetType()) {
            // Put by the window manager with a part of it off the screen (its title bar above, a side
            // beyond an edge): placed again. Once the clerk has dragged it, it stays where it is put.
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && centredWindowType(w) && w->property(centredProperty).toBool() &&
                !(w->windowFlags() & Qt::FramelessWindowHint)) {
                if (heldByTitleBar(w))
                    w->setProperty(draggedProperty, true);
                if (!w->property(draggedProperty).toBool())
                    keepWholeOnScreen(w);
            }
        } else if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && centredWindowType(w))
                stackOverModal(w);
            if (w->isWindow() && centredWindowType(w) && !w->property(centredProperty).toBool()) {
                w->setProperty(centredProperty, true);
                centreOnScreen(w);
                for (QHeaderView* header : w->findChildren<QHeaderView*>())
                    if (header->orientation() == Qt::Horizontal &&
                        !header->property(fittedProperty).toBool()) {
                        header->setProperty(fittedProperty, true);
                        // After the window's own show step, which may fill the grid and set its widths.
                        QTimer::singleShot(0, header, [header] { fitColumnsToTitles(header); });
                    }
            }
        }
        return false;
    }

private:
    // A window opened from a modal one (a record from today's reminders, a picker over a dialog) would
    // be blocked by it: it is shown modal over it for as long as it is shown.
    static void stackOverModal(QWidget* w)
    {
        if (w->windowModality() != Qt::NonModal)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == w || modal->isAncestorOf(w))
            return;
        w->setProperty(stackedProperty, true);
        w->setWindowModality(Qt::ApplicationModal);
    }

    static void polish(QObject* o)
    {
        if (qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o)) {
            rightAlignMemo(static_cast<QWidget*>(o));
        } else if (auto* view = qobject_cast<QAbstractItemView*>(o)) {
            // Only the plain delegate is replaced; a view's own delegate is left alone.
            QAbstractItemDelegate* d = view->itemDelegate();
            if (d && d->metaObject() == &QStyledItemDelegate::staticMetaObject && d->parent() == view) {
                view->setItemDelegate(new IsolatingDelegate(view));
                d->deleteLater();
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(o);
                   edit && !edit->property(joinedProperty).toBool()) {
            // A maximum length counts UTF-16 units and may keep half of a character made of two: the
            // half could only be stored as "?".
            edit->setProperty(joinedProperty, true);
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
                if (!text.isEmpty() && text.back().isHighSurrogate()) {
                    const int caret = edit->cursorPosition();
                    edit->setText(text.chopped(1));
                    edit->setCursorPosition(qMin(caret, int(text.size()) - 1));
                }
            });
        }
    }
};

} // namespace

void installWindowHabits()
{
    static Habits* habits = nullptr;
    if (!habits) {
        habits = new Habits;
        habits->setParent(qApp);
        qApp->installEventFilter(habits);
    }
}

void rightAlignMemo(QWidget* memo)
{
    QTextDocument* doc = nullptr;
    if (auto* p = qobject_cast<QPlainTextEdit*>(memo))
        doc = p->document();
    else if (auto* t = qobject_cast<QTextEdit*>(memo))
        doc = t->document();
    if (!doc)
        return;
    memo->setLayoutDirection(Qt::RightToLeft);
    QTextOption option = doc->defaultTextOption();
    if (option.textDirection() == Qt::RightToLeft &&
        option.alignment() == (Qt::AlignRight | Qt::AlignAbsolute))
        return;
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    doc->setDefaultTextOption(option);
}

void fitColumnsToTitles(QHeaderView* header)
{
    int last = -1;
    int total = 0;
    for (int v = 0; v < header->count(); ++v) {
        const int i = header->logicalIndex(v);
        if (header->isSectionHidden(i))
            continue;
        const int title = header->sectionSizeHint(i);
        if (header->sectionSize(i) < title && header->sectionResizeMode(i) == QHeaderView::Interactive)
            header->resizeSection(i, title);
        total += header->sectionSize(i);
        last = i;
    }
    if (last < 0)
        return;
    const int others = total - header->sectionSize(last);
    const int room = header->viewport()->width() - others;
    if (room >= header->sectionSizeHint(last)) {
        // Qt's stretch only widens: the last column starts at its title and fills what is left.
        header->setStretchLastSection(false);
        header->resizeSection(last, header->sectionSizeHint(last));
        header->setStretchLastSection(true);
    }
}

QString isolateLeftToRightRuns(const QString& text)
{
    bool rightToLeft = false;
    for (QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL) {
            rightToLeft = true;
            break;
        }
    }
    if (!rightToLeft || text.contains(QChar(0x2066)))
        return text;
    // A run starts and ends with a digit or Latin letter; inside it, separators a phone or code holds.
    static const QRegularExpression run(
        QStringLiteral("[0-9A-Za-z\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}]"
                       "(?:[0-9A-Za-z\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}+\\-/.:_@#()\\s]*"
                       "[0-9A-Za-z\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669})])?"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = run.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += QChar(0x2066) + m.captured() + QChar(0x2069);
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString isolateLeftToRight(const QString& text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

} // namespace vrn

// A picker: a search box above a list; typing searches, Enter or a double click picks the row.
#pragma once

#include <QWidget>

#include "common/WindowKeys.h"

class QAbstractItemModel;
class QLineEdit;
class QTableView;

namespace vrn {

class TypingSearch;

class PickerWindow : public QWidget
{
    Q_OBJECT
public:
    // Which keys pick the current row besides a double click: Enter in the list, or in the search box too.
    // InListOnly still picks from the search box when the list holds one highlighted match.
    enum class EnterPicks { InSearchAndList, InListOnly };

    // The search box and the list get the given object names; label is the text before the box. Esc
    // closes the picker unless told otherwise.
    PickerWindow(const QString& caption, const QString& label, const QString& editName,
                 const QString& gridName, QWidget* parent = nullptr, EscKey esc = EscKey::Close,
                 EnterPicks enter = EnterPicks::InSearchAndList);

protected:
    // Lists the rows matching the search box; runs when it changes and when the picker is shown.
    virtual void search() = 0;
    // Hands the current row back; nothing to do when no row is current.
    virtual void pick() = 0;

    void setModel(QAbstractItemModel* model);
    QLineEdit* searchEdit() const { return m_edit; }
    // The search of the box's text; a list loaded by another rule drops its waiting search.
    TypingSearch* typingSearch() const { return m_typing; }
    QTableView* grid() const { return m_grid; }

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QTableView* m_grid;
    TypingSearch* m_typing = nullptr;
    EnterPicks m_enter;
    bool m_centred = false;
};

} // namespace vrn

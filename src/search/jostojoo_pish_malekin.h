// The advanced search's criteria window, for owners' files and applicants' requests alike, and the
// chooser that leads to it.
#pragma once

#include <QHash>
#include <QWidget>

#include "search/SearchCriteria.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QGroupBox;

namespace vrn {

class DateLists;

class TF_jostojoo_pish : public QWidget
{
    Q_OBJECT
public:
    explicit TF_jostojoo_pish(QWidget* parent = nullptr);
    static TF_jostojoo_pish* open();

    void BitBtn1Click();
    void BitBtn3Click();
};

class TF_jostojoo_pish_malekin : public QWidget
{
    Q_OBJECT
public:
    explicit TF_jostojoo_pish_malekin(QWidget* parent = nullptr);

    // A fresh instance in place of the current one, shown; its show step sets the defaults.
    static TF_jostojoo_pish_malekin* open();

    // Every control's text and tick, hidden ones included.
    SearchCriteria criteria() const;
    // Selects the item reading exactly text (none when no item does), without the list's handlers.
    void selectExact(const QString& list, const QString& text);
    // Sets an edit's text (price edits regroup).
    void setEditText(const QString& edit, const QString& text);
    // Matching sets one of these: from an owner's file, or from a request with its villa kind.
    void setFromFile(bool on) { m_fromFile = on; }
    void setFromRequest(const QVariant& villa)
    {
        m_fromRequest = true;
        m_requestVilla = villa;
    }
    // After matching's search: a search pressed later in this window is the user's own.
    void endMatching()
    {
        m_fromFile = m_fromRequest = false;
        m_requestVilla.clear();
    }

    // Handlers, run on a user's choice.
    void jos_fileChange();
    void melkChange();
    void moameleChange();
    void pairChange(const QString& first);
    // Opens a fresh results window; this window stays.
    void BitBtn8Click();

    template <typename W> W* control(const QString& name) const { return findChild<W*>(name); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    QComboBox* list(const QString& name, const QStringList& items, const QString& current = {});
    QLineEdit* edit(const QString& name, bool price);
    QLabel* label(const QString& name, const QString& caption);
    // Shows or hides a group of controls with their labels.
    void showGroup(const QString& group, bool shown);
    void run(const std::function<void()>& body);

    QGroupBox* m_general;
    QGroupBox* m_details;
    DateLists* m_from;
    DateLists* m_to;
    QHash<QString, QList<QWidget*>> m_groups;
    QStringList m_texts; // the lists and edits the criteria read
    bool m_fromFile = false;
    bool m_fromRequest = false;
    QVariant m_requestVilla;
};

} // namespace vrn

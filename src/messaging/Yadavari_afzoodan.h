// The reminder entry window: a new reminder or series, the edit of one row, its deletion.
#pragma once

#include <QWidget>

#include "data/ReminderStore.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vrn {

class DateLists;

class TF_Yadavari_afzoodan : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Yadavari_afzoodan(QWidget* parent = nullptr);

    // Fresh instances shown non-modally: a new reminder on today; the edit of a row (the list's
    // "ویرایش"); the edit or deletion of a row (a double-click on a grid). A row that is gone opens
    // nothing and says so. Opened from a modal window, the window is modal too, so that it takes input.
    static TF_Yadavari_afzoodan* openNew();
    static TF_Yadavari_afzoodan* openEdit(qint64 id);
    static TF_Yadavari_afzoodan* openEditOrDelete(qint64 id, const QWidget* opener = nullptr);

public slots:
    void BitBtn4Click(); // save a new reminder or series
    void BitBtn1Click(); // save the edit
    void BitBtn6Click(); // delete the row

protected:
    void showEvent(QShowEvent* event) override;

private:
    static TF_Yadavari_afzoodan* openStored(qint64 id, bool canDelete, const QWidget* opener);
    void setRepetitionEnabled(bool enabled);
    qint64 shownId() const;
    // Fills the controls from a stored reminder and keeps it as loaded.
    void fill(const StoredReminder& reminder);
    // The edited columns as the controls give them.
    Row shownColumns() const;

    DateLists* m_date;
    QCheckBox* m_tekrar;
    QLabel* m_label5;
    QLabel* m_label6;
    QLineEdit* m_tedad;
    QLineEdit* m_fasele;
    QComboBox* m_dore;
    QPlainTextEdit* m_matn;
    QLabel* m_id;
    QPushButton* m_save;
    QPushButton* m_edit;
    QPushButton* m_delete;
    bool m_shownOnce = false;
    StoredReminder m_loaded; // the reminder as stored when loaded
    Row m_shown;             // what the controls gave right after loading
};

} // namespace vrn

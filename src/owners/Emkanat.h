// The owner's amenities dialog: yes/no amenities and counts of one file, read by its listing form's save
// and edit. Each listing form owns its own dialog.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "data/Database.h"
#include "forms/AmenityDialog.h"
#include "forms/EntryForm.h"

class QLineEdit;
class QSqlRecord;

namespace vrn {

class TF_Emkanat : public forms::AmenityDialog
{
    Q_OBJECT
public:
    // The dialog is a window of its own that lives as long as the listing form that owns it.
    explicit TF_Emkanat(QWidget* owner = nullptr);
    ~TF_Emkanat() override;

    // The dialog created last (F_Emkanat); nullptr when it is gone.
    static TF_Emkanat* latest();

    static const QStringList& checkColumns();
    static const QStringList& countColumns();
    // The four amenities stored as the words True and False.
    static const QStringList& wordColumns();

    // Adds the amenity columns but the skipped ones: counts when not empty (an edit writes null for an
    // empty one), check boxes always.
    void collect(Row& row, forms::WriteKind kind, const QStringList& skipped = {}) const;
    // Ticks and counts from a stored row; a null count leaves its field empty.
    void fill(const QSqlRecord& row);

    QLineEdit* count(const QString& column) const { return m_counts.value(column); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QString, QLineEdit*> m_counts;
};

} // namespace vrn

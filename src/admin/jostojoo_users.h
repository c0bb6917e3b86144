// The user picker: finds an account and hands its id back to the users window.
#pragma once

#include "common/PickerWindow.h"

class QStandardItemModel;

namespace vrn {

class TF_jostojoo_users : public PickerWindow
{
    Q_OBJECT
public:
    explicit TF_jostojoo_users(QWidget* parent = nullptr);

signals:
    // The chosen account (double click or Enter on a row); the picker closes right after.
    void userPicked(qint64 id);

protected:
    // Lists the accounts whose login name, full name or notes contain the search text.
    void search() override;
    void pick() override;

private:
    QStandardItemModel* m_model;
};

} // namespace vrn

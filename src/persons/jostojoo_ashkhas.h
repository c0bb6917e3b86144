// The person picker: lists the persons matching the typed text and hands the chosen one back.
#pragma once

#include <QString>

#include "common/PickerWindow.h"

namespace vrn {

class PagedQueryModel;

class TF_jostojoo_ashkhas : public PickerWindow
{
    Q_OBJECT
public:
    explicit TF_jostojoo_ashkhas(QWidget* parent = nullptr);

    // Shows a fresh picker in place of the current one with the text typed so far. The pick goes to the
    // receiver of the token waiting now (PersonHandBack), so the caller sets its token first. It stands
    // behind the right of the window opener belongs to; refused (said over opener), it opens nothing.
    static TF_jostojoo_ashkhas* open(const QString& text, QWidget* opener = nullptr);
    // Closes the current picker, if one is open.
    static void closeCurrent();

    QString token() const { return m_token; }
    PagedQueryModel* model() const { return m_model; }

protected:
    void search() override;
    void pick() override;

private:
    void DBGridEh1TitleClick(int column);

    QString m_token;
    PagedQueryModel* m_model;
};

} // namespace vrn

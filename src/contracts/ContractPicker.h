// The contract window's two pickers: free owners' files or requests of a deal and a property type.
#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "common/PickerWindow.h"
#include "contracts/ContractStore.h"
#include "data/PagedQueryModel.h"

namespace vrn {

class ContractPicker : public PickerWindow
{
    Q_OBJECT
public:
    using Receiver = std::function<void(const PickedRecord&)>;

    // The pick goes to receiver; the picker then closes.
    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }
    PagedQueryModel* model() const { return m_model; }
    const QString& deal() const { return m_deal; }
    const QString& type() const { return m_type; }

protected:
    struct Column
    {
        PagedColumn column;
        int width;
    };
    enum class Side { OwnerFiles, Requests };

    ContractPicker(Side side, const QString& caption, const QString& gridName, const QList<Column>& columns,
                   const QString& deal, const QString& type, EscKey esc, QWidget* parent);

    void search() override;
    void pick() override;

    // Puts text in the search box without searching, then shows the picker (which searches).
    void start(const QString& text, Receiver receiver);
    static PagedColumn textColumn(const char* name, const QString& title);
    // An amount as the display format "###,###" shows it.
    static PagedColumn amountColumn(const char* name, const QString& title);

private:
    Side m_side;
    QString m_deal;
    QString m_type;
    PagedQueryModel* m_model;
    Receiver m_receiver;
};

} // namespace vrn

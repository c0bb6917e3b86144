// The SMS compose and send window: numbers as free text, the message with office placeholders, its
// counters, the send through the gateway and the balance.
#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vrn {

class DateLists;
class SmsGateway;

class TF_Sms_ersal : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Sms_ersal(QWidget* parent = nullptr);

    // The current instance; a fresh one when there is none.
    static TF_Sms_ersal* instance();
    // A fresh instance shown non-modally (the SMS menu).
    static TF_Sms_ersal* openFresh();

    // The fill-in interface of other windows. Line breaks may be CR LF or LF.
    void setNumbers(const QString& text);
    void setMessage(const QString& text);
    // Empties the message, then the numbers.
    void clearMemos();
    // Shows the window application-modal until it is closed; a window already shown is taken over.
    void showModal();

    QString numbersText() const;
    // The message as it is sent: placeholders replaced, line breaks CR LF.
    QString messageText() const;
    // The numbers the send goes to, in order.
    QStringList recipients() const;

public slots:
    void BitBtn1Click(); // send
    void BitBtn2Click(); // balance
    void BitBtn6Click(); // templates
    void barresiClick(); // number extraction
    void ersalClick();   // the SOAP sender

protected:
    void showEvent(QShowEvent* event) override;

private:
    void matn_payamakChange();
    void send(SmsGateway& gateway, const QStringList& numbers);
    // False, after saying so, when the message holds no text to send.
    bool textWritten();
    // True when the message holds no tag that nothing fills, or the clerk chooses to send it as it is.
    bool tagsAccepted();

    QPlainTextEdit* m_telephone;
    QPlainTextEdit* m_memo1;
    QListWidget* m_telephone_nahaei;
    QLabel* m_tedad_tell;
    QPlainTextEdit* m_matn_payamak;
    QLabel* m_tedad_horoof;
    QLabel* m_tedad_payamak;
    QLabel* m_mande_sharj;
    QPushButton* m_barresi;
    DateLists* m_sendDate;
    bool m_replacing = false;
    bool m_centred = false;
    // The recipients of the send under way.
    QStringList m_tell;
};

} // namespace vrn

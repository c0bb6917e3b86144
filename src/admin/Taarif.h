// The definitions window: the lookup lists of the entry windows, one kind at a time.
#pragma once

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vrn {

class TF_Taarif : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Taarif(QWidget* parent = nullptr);

    // The setting column that holds the list of a kind's caption; empty for an unknown caption.
    static QString columnOfKind(const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Loads the list of the chosen kind and returns to adding.
    void noe_taarifChange();
    void meghdare_taarifClick(QListWidgetItem* item);
    void BitBtn3Click(); // add
    void BitBtn7Click(); // change the clicked term
    void BitBtn6Click(); // remove the clicked term

    // Whether text is a term of the shown kind, ignoring letter case; read afresh.
    bool isEntry(const QString& text) const;
    // True for a typed term that is neither empty nor in the list; otherwise says why.
    bool acceptableTerm(const QString& text);
    // Puts text (or null) in place of the clicked term in the first row that holds it. False when
    // no row holds it any more.
    bool replaceClickedTerm(const QVariant& value);
    void showAdding(bool adding);
    void run(void (TF_Taarif::*handler)());

    QHash<QString, int> m_lengths;
    bool m_centred = false;

    QComboBox* m_noe_taarif;
    QListWidget* m_meghdare_taarif;
    QLineEdit* m_Edit1;
    QPushButton* m_BitBtn3;
    QPushButton* m_BitBtn7;
    QPushButton* m_BitBtn6;
    QLabel* m_noe;
    QLabel* m_meghdar_asli;
};

} // namespace vrn

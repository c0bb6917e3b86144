// What an entry form is made of: its fields, their places and behaviour, as data.
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace vrn::forms {

enum class FieldKind {
    Edit,        // single-line text
    Digits,      // single-line, digits only (Persian digits typed are stored as ASCII)
    Money,       // NumberEdit: grouped by three, stored without separators as a 64-bit integer
    Memo,        // multi-line text
    Check,       // check box: stored -1 / 0
    Learned,     // editable drop-down whose items are the non-null values of setting.<lookup>
    Fixed,       // pick-only drop-down with the given items
    Date,        // day / month / year lists (DateLists), stored "yyyy/mm/dd"
    HiddenLabel, // state label (id_ashkhas, id_malekin, aks, tarikh, zaman, karbar)
    Button,      // action button (no column)
    Person       // the owner's name field: typing opens the person picker, F4 a new person
};

struct Field
{
    QString name = {};    // objectName; also the stored column unless column is set
    QString caption = {}; // the caption label's text (exact), or the button's caption
    FieldKind kind = FieldKind::Edit;
    int group = 2;             // 1 = GroupBox1 (owner), 2 = GroupBox2 (property)
    int row = 0;               // grid row inside the group, top to bottom
    int col = 0;               // grid column inside the group, right to left; tab order is row, then col
    QString column = {};       // stored column when it differs from name; "-" = not stored
    QString lookup = {};       // setting column of a Learned drop-down
    QString unit = {};         // unit text after the field ("متر مربع", "تومان", "سال")
    QString labelName = {};    // objectName of the caption label when it has one ("Label34")
    QString unitName = {};     // objectName of the unit label when named ("Label_fee_kol")
    bool hidden = false;       // hidden at design (shown by a toggle or the read-only view)
    QStringList items = {};    // Fixed items
    bool sorted = true;        // Learned lists are sorted unless the form says otherwise
    int span = 1;              // grid columns the control spans
    bool onInsert = true;      // written by the save of a new record
    bool onEdit = true;        // written by the edit of a stored record
    bool filledOnOpen = true;  // filled from the stored row when a record is opened
    bool asciiDigits = false;  // free text holding a number: Persian and Arabic-Indic digits stored as ASCII
    bool reloaded = true;      // a learned list refilled from setting at every show; false: only its items
    bool learnedOnEdit = true; // a learned list's new text is learned by an edit too, not only by a save
    bool takesPoint = false;   // a money field that also takes "." (a save refuses it as no whole amount)
    QStringList separatorNames = {}; // a date's two "/" labels, by objectName
    std::optional<int> tabCol = {};  // orders the tab in place of col: a button lying a pixel above its row
};

// A check box that shows other controls (fields or labels by objectName) while ticked.
struct Toggle
{
    QString check = {};
    QStringList shows = {};
    QStringList inertDeals = {}; // deal words for which ticking shows nothing (hiding still works)
};

// The three groups of property types whose captions and hidden controls follow the deal alike.
enum class DealGroup { Apartment, VillaOrShop, Other };

struct FormDescription
{
    QString className = {};    // "TF_MaFoAparteman"
    QString token = {};        // hand-back token of the person picker ("MaFoAparteman")
    QString propertyType = {}; // the stored melk_type word ("آپارتمان"); empty when a kind field decides
    QString designCaption = {}; // the caption for a sale
    DealGroup dealGroup = DealGroup::Other;
    bool hasAmenities = true; // the "امکانات" button and dialog
    QList<Field> fields = {};
    QList<Toggle> toggles = {};
    QStringList amenitiesSkippedOnInsert = {}; // amenity columns the save leaves unset ("chahe_ab")
    QStringList amenitiesSkippedOnEdit = {};   // amenity columns the edit leaves as stored
};

} // namespace vrn::forms

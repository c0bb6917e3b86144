// Writing a clerk's edit of one stored row without replacing what another workstation saved meanwhile.
#pragma once

#include <memory>

#include <QPair>
#include <QString>
#include <QVariant>

#include "common/FolderFiles.h"
#include "data/Database.h"

namespace vrn {

// How a store uses it: the window keeps the record as it loaded it (the stored values) and what its
// controls gave right after loading; on save it hands the store the stored values and
// changedColumns(shown, now). Inside its retried Transaction, before any other write of the edit, the
// store calls writeChangedColumns. It locks the row, and for each changed column compares the stored
// value with the loaded one: when another workstation changed one of them meanwhile it throws
// ChangedElsewhere (common/Errors.h), the transaction rolls back and nothing is written; the window
// catches it and asks the clerk whether to load the stored record. Columns the clerk did not change are
// never written. The audit log is appended by the store afterwards, never compared.

// Equal as stored values: a null and an empty text are the same, a number equals its text.
bool sameStoredValue(const QVariant& a, const QVariant& b);

// The columns of now whose value differs from the same column of before (a column missing from before
// counts as changed).
Row changedColumns(const Row& before, const Row& now);

// Locks the row of table whose keyColumn holds id and writes the columns of changes. A changed column
// whose stored value is neither its value in loaded nor the new value throws ChangedElsewhere before
// anything is written; a column missing from loaded is written without that check. Returns false, with
// nothing written, when the row is gone. Runs inside the caller's transaction.
bool writeChangedColumns(TDatabase& db, const QString& table, const QString& keyColumn, const QVariant& id,
                         const Row& loaded, const Row& changes);

// Attachment folders (column aks of ashkhas, malekin and gharardad): one sub-folder of the attachments
// folder per record, named from the table's prefix and the record's number ("Shakhs12", "Malek7_2").
// Files attached in a window wait, until its save, in a folder of their own named from the prefix,
// "-new-" and a random part, which no number can take; the save moves them into the record's folder.
namespace AttachedFolder {

// The attachments folder for a pic_dir setting. A Windows path (such as the default "D:\...") or a
// relative one is taken under home: the drive is dropped and the rest becomes folders there.
QString root(const QString& picDir, const QString& home);
// The same for the running program's setting and the user's home folder.
QString root();

// The folder name's prefix of a table's records ("Shakhs", "Malek", "Gharardad").
QString prefix(const QString& table);
// A folder that can hold files here: an absolute local path, not a placeholder or a Windows path.
bool isReal(const QString& folder);
// The folder of this system a stored aks names: a real folder itself; an older office's Windows path
// ("D:\pics\Shakhs2\", "d:/pics/SHAKHS2//", any separators, repeated or not) the folder of its last name
// under root, in the letter case a folder there has (the name as written when none has).
QString local(const QString& aks, const QString& root);
// Whether aks names folder (a folder under root): a real aks by its clean path, a Windows path by its
// last name whatever its letter case, as local() reads it.
bool names(const QString& aks, const QString& folder, const QString& root);
// Whether folder is named from record id of table: the prefix, the id, and an optional "_n".
bool isNamedFrom(const QString& folder, const QString& table, qint64 id);
// Whether a record of table other than id names folder (a folder of the attachments folder) as its aks
// (names()).
bool namedByAnother(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id,
                    const QString& folder);

// Makes a new folder under root for files that wait for a record's save, marked as in use by this
// program (a lock file beside it, ".<name>.lock", that the system frees when the program ends) until
// removeNew() or release(); empty when it cannot be made.
QString makeNew(const QString& root, const QString& table);
// Whether folder is such a folder of a record of table.
bool isNew(const QString& folder, const QString& table);
// Removes a folder of makeNew with what it holds, then its mark. Any thread.
void removeNew(const QString& folder);
// Ends this program's mark of a folder of makeNew; the folder stays if it is still there. Any thread.
void release(const QString& folder);
// Removes the folders of makeNew under root that no running program marks: left by a program that ended
// without removing them (killed, crashed). A mark of another computer's program, which cannot be told
// ended from here, is kept.
void removeLeftWaiting(const QString& root);
// The folder under root named from record id: the prefix and the id, with "_2", "_3", ... while
// another record names it or it holds files no record names (attached and never saved). Without "/".
QString own(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id, const QString& root);

// A file of the record's folder the clerk agreed to replace, as it was when the clerk was asked.
struct Replacement
{
    QString path; // clean and absolute
    FolderFiles::Stamp stamp;
};

// What the save that stored a Pending did with it, for the window's message: the files the clerk agreed
// to replace that another workstation had replaced meanwhile, kept, with the name the attached one got
// beside them.
struct Placement
{
    QList<QPair<QString, QString>> keptBeside; // (the name kept, the attached file's name)
    // The folder a save whose commit answer was lost moved the files into: the window's next save makes
    // the record name it, or moves its files into the folder the record names by then.
    QString kept;
};

// What a window hands its save: the folder its attached files wait in (empty when none) and the files
// of the record's folder the clerk agreed to replace with those of the same name. Its copies share one
// Placement, filled when the save commits.
struct Pending
{
    Pending() = default;
    Pending(const QString& folder) : folder(folder) {} // files in folder, nothing to replace
    QString folder;
    QList<Replacement> replacing;
    std::shared_ptr<Placement> placement = std::make_shared<Placement>();
};

// What a save did to the files of the folder it attached into: moved back when it is destroyed before
// keep() (the transaction did not commit), so that the files stay where the window finds them.
class Placed
{
public:
    Placed() = default;
    Placed(Placed&& other) noexcept;
    Placed& operator=(Placed&&) = delete;
    ~Placed();
    // The transaction committed: the moves stay; the emptied folder, dropped twins and replaced files go.
    void keep();
    // Commits t, then keep(). When the commit's answer was lost (MayBeStored), the server may have stored
    // the row naming the folder: the moves stay all the same, so that the row and its files stay
    // together, and the error goes on.
    void commit(Transaction& t);

    QString folder; // the folder the record names afterwards

private:
    friend Placed write(TDatabase&, const QString&, const QString&, qint64, const Pending&);
    // Moves every entry of from into to: a twin already there is dropped on keep(), a file the clerk
    // agreed to replace is replaced when it is still the version the clerk was shown, any other name
    // taken gets a free one. A failed move puts back what moved (by every call) and throws Error.
    void moveEntries(const QString& from, const QString& to, const QList<Replacement>& replacing);
    void undo();

    struct Move
    {
        QString from, to;
        bool replaced = false; // a replaced file set aside, removed on keep()
    };
    QList<Move> m_moves;
    std::shared_ptr<Placement> m_placement; // told on keep()
    QList<QPair<QString, QString>> m_keptBeside;
    QStringList m_twins;   // entries of the sources whose twin is in place, removed on keep()
    QStringList m_sources; // the source folders, removed on keep() once empty
    QString m_made;        // the target folder when the moves made it
    QString m_target;      // the folder the entries moved into
};

// Stores what a save attached (attached; no folder when none) for the record, inside the caller's
// transaction after the row is written or locked; the caller keeps the result until the transaction is
// committed, then calls keep(). Files waiting in a folder of their own (isNew) move into the folder the
// record names (an older office's Windows path mapped by local(), and left as stored), or into its own
// folder (own), stored as its aks, when it names none. The folder an earlier save of the window whose
// answer was lost moved files into (attached.placement->kept), while no other record names it, is that
// own folder whatever number the record got; when the record names another folder by now, its files
// move there too. A file of the record's folder the clerk agreed to
// replace is replaced only when it is still the version the clerk was shown; otherwise it is kept and
// the attached one goes beside it, which attached.placement tells once the save commits. Files attached
// straight into a real folder (as before files waited): the folder takes the place of none; where the record
// names another real folder, the files move there when the folder is this record's own, else ChangedElsewhere
// is thrown. A file that cannot be moved throws Error with nothing stored or moved.
Placed write(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id,
             const Pending& attached);

} // namespace AttachedFolder

} // namespace vrn

#pragma once

// The main window's work that is not in the file yet and must not be lost: rows a write-back
// could not write, info texts whose write failed, and what the open transaction had written
// when the engine rolled it back by itself (a full disk, an I/O error, a failed commit). Each
// waits here, with its edit and marks, until a write succeeds: a reload that lists it takes it
// back into the row model (and so into the next write-back); while it is not listed, every
// save writes it on its own. No window is needed: the lists and the writes are the caller's.

#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace editor {

class PendingRows {
public:
    // The whole row, when the engine's rollback took an inserted row away: inserted again when
    // no record of its key is found.
    using RowValues = platform::dao::LostWrite::Values;

    struct Row {
        std::int16_t kind = 0; // LastText's values: 0 screen texts, 1 info titles, 2 form names
        QString language;      // the destination column it was edited in
        QString form;          // screen texts: the row's form
        QString reference;     // the row's key
        QString entry;         // its list entry ("~" for an empty text)
        QString deleteMark, changeMark;
        RowValues insert;
    };
    struct Info {
        QString reference;
        QString column; // <language>Info
        QString text;
        RowValues insert;
    };

    // The writes of a retry, by row; each throws platform::Error when it fails.
    struct Writer {
        std::function<void(const Row&)> remove;
        std::function<void(const Row&, const QString& text)> update; // text as stored ("~" is "")
        std::function<void(const Info&)> updateInfo;
    };
    // What a retry could not write.
    struct Failures {
        int rows = 0;
        QString message;
        bool locked = false; // a lock was met: nothing after it was tried
    };

    bool Empty() const { return rows_.empty() && infos_.empty(); }
    const std::vector<Row>& Rows() const { return rows_; }
    const std::vector<Info>& Infos() const { return infos_; }
    void Clear();

    // A row that is not written; one kept earlier for the same row and column gives way.
    void Keep(Row row);

    // The rows of this kind and destination language that the reloaded lists show, as (list
    // position, row): they leave the queue, the caller marks them in the lists. `keyAt`
    // gives a listed row's form (screen texts) and reference; the first listed row of a key
    // takes it, as the update finds the first record.
    struct Listed {
        int position;
        Row row;
    };
    std::vector<Listed> TakeListed(std::int16_t kind, const QString& language, int listed,
                                   const std::function<std::pair<QString, QString>(int)>& keyAt);

    // Writes the first `count` rows (those kept before the write-backs that just ran); the
    // ones that fail stay. After a lock nothing more is tried (each would wait in vain).
    Failures RetryRows(std::size_t count, const Writer& writer, bool lockMet);

    void KeepInfo(const QString& reference, const QString& column, const QString& text);
    void ForgetInfo(const QString& reference, const QString& column);
    const Info* FindInfo(const QString& reference, const QString& column) const;
    // Writes the kept info texts but `skip`; the ones that fail stay.
    Failures RetryInfos(const Info* skip, const Writer& writer, bool lockMet);

    // A language column renamed or deleted: what waits for it follows it, or goes. Both say
    // how many rows and info texts they moved or dropped.
    struct Moved {
        int rows = 0;
        int infos = 0;
    };
    Moved RenameLanguage(const QString& oldName, const QString& newName);
    Moved DropLanguage(const QString& language);
    // The rows of these languages first, in their order, so that a retry of the first ones
    // writes just them; returns how many they are.
    std::size_t PutFirst(const QStringList& languages);

    // What the engine rolled back in the work database (`path`) comes back as unwritten rows
    // and info texts, marked as changed or for deletion. `deleteLanguage`: the destination
    // language a deleted row is listed under. Returns how many rows and texts were taken.
    int TakeLost(const std::vector<platform::dao::LostWrite>& lost, const QString& path, const QString& deleteLanguage);

private:
    std::vector<Row> rows_;
    std::vector<Info> infos_;
};

} // namespace editor

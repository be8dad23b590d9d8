#pragma once

// An item database in a temporary folder of its own, for tests; checked with plain SQLite.
//
//   testsupport::ItemDb db({"English", "German"});      // made at once: marker, version, indexes
//   db.AddForm("Translate", {{"English", "Translate"}});
//   db.AddItem("Translate", "Save", {{"English", "Save"}, {"German", "Speichern"}});
//   db.AddInfo("Save", {{"English", "Saving"}, {"EnglishInfo", "Writes it all."}});
//   ... run the code under test on db.Path() ...
//   EXPECT_EQ(db.Value("select German from ItemTable where Reference = ?1", {"Save"}), "Sichern");
//   EXPECT_EQ(db.Property("ZAVRevision"), "0201");        // std::nullopt when missing
//   EXPECT_TRUE(db.Columns("InfoTable").contains("GermanInfo"));
//
// Broken databases: pass itemdb::Options, e.g. `options.marker = false` (no ZAVName),
// `options.properties = false`, `options.tables = false`, or `options.markerValue = "movra items"`.
// Texts map a column to its value; a null QVariant (or a column left out) is Null.
// Reads see what is committed on disk, not what an open transaction holds.
// Every call opens and closes its own connection, so the fixture never holds a lock.
// Failures throw std::runtime_error.

#include "support/temp_dir.h"

#include "itemdb_maker.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace testsupport {

class ItemDb {
public:
    explicit ItemDb(const QStringList& languages = {QStringLiteral("English")},
                    const QString& fileName = QStringLiteral("Items.mdb"));
    explicit ItemDb(const itemdb::Options& options, const QString& fileName = QStringLiteral("Items.mdb"));

    QString Path() const { return path_; }
    QString Folder() const { return dir_.Path(); }

    // Rows written at once (committed).
    void AddForm(const QString& form, const QVariantMap& texts = {});
    void AddItem(const QString& form, const QString& reference, const QVariantMap& texts = {});
    void AddInfo(const QString& reference, const QVariantMap& texts = {});
    // Any statement, with ?1, ?2 ... bound to `binds`.
    void Exec(const QString& sql, const QVariantList& binds = {}) const;

    // Read back with plain SQLite: all rows, the first value (invalid when no row), a property.
    std::vector<QVariantList> Rows(const QString& sql, const QVariantList& binds = {}) const;
    QVariant Value(const QString& sql, const QVariantList& binds = {}) const;
    std::optional<QString> Property(const QString& name) const;
    QStringList Columns(const QString& table) const;
    QStringList Tables() const;
    // Every row of LanguageTable, FormTable, ItemTable and InfoTable, in that order and each in
    // rowid order: compared before and after, it shows whether anything was written.
    std::vector<QVariantList> AllRows() const;

private:
    void Insert(const QString& table, const QVariantMap& values);

    TempDir dir_;
    QString path_;
};

} // namespace testsupport

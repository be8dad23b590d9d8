#pragma once

// What the user chose in the import/export dialog, as the file formats and the database
// import read it. The dialog fills it from its controls; tests fill it directly.

#include <QString>

#include <array>

namespace exchange {

// The form key of the dialog's interface texts, under which the formats look up theirs too.
inline const QString OptionsFormKey = QStringLiteral("Translate Options");

enum Kind { ScreenTexts = 0, FormNames = 1, InfoTexts = 2 };

struct ExchangeChoice {
    // chkTO(0..2): the kinds ticked, by Kind.
    std::array<bool, 3> Kinds{true, true, true};
    // The ticked one of optTO(0..3): which rows to take.
    int Option = 0;
    // The ticked one of optT(0..2): the CSV format of an export, by Kind.
    int CsvFormat = 0;
    // The language the action works on.
    QString Language;
    // The chosen file: the ASCII or CSV file, or the source item database.
    QString FilePath;
};

// Rows exported or imported, in the order screen texts, form names, info texts.
struct Counts {
    int Items = 0;
    int Forms = 0;
    int Infos = 0;
};

} // namespace exchange

#pragma once

// An ordered list of texts with 1-based positions (the main window's row model).

#include "platform/error.h"

#include <QString>

#include <utility>
#include <vector>

namespace core {

class Collection {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // A position outside 1..Count() throws platform::Error.
    const QString& Item(int position) const;
    void Add(const QString& item) { items_.push_back(item); }
    void Add(QString&& item) { items_.push_back(std::move(item)); }
    // Inserts before the item at the position (1..Count()).
    void AddBefore(const QString& item, int position);
    void Remove(int position);
    void Reserve(int n) { items_.reserve(static_cast<size_t>(n)); }
    void Clear() { items_.clear(); }

private:
    std::vector<QString> items_;
};

// Removes every item.
void ClearCollection(Collection& list);
// Puts the item at the 1-based position in place of the item there; past the end appends;
// below 1 leaves the list unchanged. Reports nothing.
void ReplaceCollectionItem(Collection& list, int position, const QString& item);

} // namespace core

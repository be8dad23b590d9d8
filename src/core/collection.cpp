#include "core/collection.h"

#include "core/errors.h"

namespace core {

namespace {

void CheckPosition(int position, int count)
{
    if (position < 1 || position > count)
        throw platform::Error(err::SubscriptOutOfRange, "Subscript out of range");
}

} // namespace

const QString& Collection::Item(int position) const
{
    CheckPosition(position, Count());
    return items_[static_cast<size_t>(position - 1)];
}

void Collection::AddBefore(const QString& item, int position)
{
    CheckPosition(position, Count());
    items_.insert(items_.begin() + (position - 1), item);
}

void Collection::Remove(int position)
{
    CheckPosition(position, Count());
    items_.erase(items_.begin() + (position - 1));
}

void ClearCollection(Collection& list)
{
    // Same result as removing the first item until none is left, without the quadratic cost
    // on lists of 100,000 rows.
    list.Clear();
}

void ReplaceCollectionItem(Collection& list, int position, const QString& item)
{
    platform::resume([&] { list.Remove(position); });
    if (position <= list.Count())
        platform::resume([&] { list.AddBefore(item, position); });
    else
        list.Add(item);
}

} // namespace core

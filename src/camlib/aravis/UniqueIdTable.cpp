/*
 * Ids follow from the identity's bytes alone unless another identity holds the value; then the
 * order of arrival decides. The map answers by identity and the set tells which ids are in use, so
 * the two must change together.
 */
#include "camlib/aravis/UniqueIdTable.h"

namespace camlib::aravis {
namespace {

constexpr uint32_t FnvOffset = 2166136261u;
constexpr uint32_t FnvPrime = 16777619u;
// 0 means "no camera" to the program, and the camera list marks its root item with this.
constexpr uint32_t NoCameraMarker = 0xff000000u;

} // namespace

uint32_t UniqueIdTable::Hash(std::string_view identity)
{
    uint32_t hash = FnvOffset;
    for (unsigned char c : identity) {
        hash ^= c;
        hash *= FnvPrime;
    }
    return hash;
}

bool UniqueIdTable::IsReserved(uint32_t id)
{
    return id == 0 || id == NoCameraMarker;
}

uint32_t UniqueIdTable::IdFor(const std::string& identity)
{
    if (auto found = m_byIdentity.find(identity); found != m_byIdentity.end())
        return found->second;
    if (m_byIdentity.size() >= MaxIdentities)
        return 0;
    uint32_t id = Hash(identity);
    // Adding to 0xffffffff wraps to 0, which is reserved, so the search goes on at 1. It ends
    // because the table's limit leaves most values free.
    while (IsReserved(id) || m_taken.count(id) != 0)
        ++id;
    m_byIdentity.emplace(identity, id);
    m_taken.insert(id);
    return id;
}

uint32_t UniqueIdTable::Find(const std::string& identity) const
{
    const auto found = m_byIdentity.find(identity);
    return found == m_byIdentity.end() ? 0 : found->second;
}

void UniqueIdTable::Forget(const std::string& identity)
{
    const auto found = m_byIdentity.find(identity);
    if (found == m_byIdentity.end())
        return;
    // The id is read through the map's iterator, so it goes first.
    m_taken.erase(found->second);
    m_byIdentity.erase(found);
}

} // namespace camlib::aravis

#pragma once
// Gives every device a 32-bit unique id that stays the same across runs: a hash of the
// device's identity, moved on to the next free value when two identities collide.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace camlib::aravis {

class UniqueIdTable {
public:
    // The most identities a table keeps: a flood of made-up discovery answers must not grow it.
    static constexpr size_t MaxIdentities = 4096;

    // The id of `identity`, assigned on first sight and kept until it is forgotten; 0 for a
    // new identity once the table is full.
    uint32_t IdFor(const std::string& identity);
    // The id of an identity already in the table, or 0.
    uint32_t Find(const std::string& identity) const;
    // Gives back an identity's place, and its id to the next identity that hashes there.
    void Forget(const std::string& identity);

    // FNV-1a, the starting point of an identity's id.
    static uint32_t Hash(std::string_view identity);

private:
    static bool IsReserved(uint32_t id);

    std::unordered_map<std::string, uint32_t> m_byIdentity;
    std::unordered_set<uint32_t> m_taken;
};

} // namespace camlib::aravis

#include "core/json/json_members.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace vl {

namespace {

// Up to this many members a scan of the members so far is quicker than a table.
constexpr std::size_t kScanLimit = 16;

template <class Member>
void addByScan(Json::object_t& object, Member& member) {
    for (auto& [known, value] : object) {
        if (known == member.first) {
            value = std::move(member.second);
            return;
        }
    }
    object.emplace_back(std::move(member.first), std::move(member.second));
}

// Open addressing over the positions of the members kept so far. A slot holds the key's hash in
// its high half and the position + 1 in its low half (0 is free), so a probe reads a member's key
// only when the hashes agree: the table stays small and the members are not touched at random.
class MemberTable {
public:
    explicit MemberTable(std::size_t members) : _slots(std::bit_ceil(members * 2), kFree), _mask(_slots.size() - 1) {}

    template <class Member>
    void add(Json::object_t& object, Member& member) {
        const std::size_t hash = std::hash<std::string_view>{}(member.first);
        const std::uint64_t tag = static_cast<std::uint64_t>(hash) & kTagMask;
        for (std::size_t slot = hash & _mask;; slot = (slot + 1) & _mask) {
            const std::uint64_t held = _slots[slot];
            if (held == kFree) {
                _slots[slot] = tag | (object.size() + 1);
                object.emplace_back(std::move(member.first), std::move(member.second));
                return;
            }
            if ((held & kTagMask) != tag) continue;
            auto& known = *(object.begin() + static_cast<std::ptrdiff_t>((held & ~kTagMask) - 1));
            if (std::string_view(known.first) == member.first) {
                known.second = std::move(member.second);
                return;
            }
        }
    }

private:
    static constexpr std::uint64_t kFree = 0;
    static constexpr std::uint64_t kTagMask = 0xFFFFFFFF00000000ULL;
    std::vector<std::uint64_t> _slots;
    std::size_t _mask;
};

template <class Member>
Json buildObject(std::span<Member> members) {
    Json result = Json::object();
    auto& object = result.get_ref<Json::object_t&>();
    object.reserve(members.size());
    if (members.size() <= kScanLimit) {
        for (Member& member : members) addByScan(object, member);
        return result;
    }
    MemberTable table(members.size());
    for (Member& member : members) table.add(object, member);
    return result;
}

}  // namespace

Json objectOfMembers(std::span<JsonMember> members) { return buildObject(members); }
Json objectOfMembers(std::span<JsonMemberView> members) { return buildObject(members); }

}  // namespace vl

#include "core/json/json_members.h"

#include <bit>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace vl {

namespace {

// Up to this many members a scan of the members so far is quicker than a table.
constexpr std::size_t kScanLimit = 16;

void addByScan(Json::object_t& object, JsonMember& member) {
    for (auto& [known, value] : object) {
        if (known == member.first) {
            value = std::move(member.second);
            return;
        }
    }
    object.emplace_back(std::move(member.first), std::move(member.second));
}

// Open addressing over the positions of the members kept so far.
class MemberTable {
public:
    explicit MemberTable(std::size_t members) : _slots(std::bit_ceil(members * 2), kFree), _mask(_slots.size() - 1) {}

    void add(Json::object_t& object, JsonMember& member) {
        std::size_t slot = std::hash<std::string_view>{}(member.first) & _mask;
        for (;; slot = (slot + 1) & _mask) {
            if (_slots[slot] == kFree) {
                _slots[slot] = object.size();
                object.emplace_back(std::move(member.first), std::move(member.second));
                return;
            }
            auto& known = *(object.begin() + static_cast<std::ptrdiff_t>(_slots[slot]));
            if (known.first == member.first) {
                known.second = std::move(member.second);
                return;
            }
        }
    }

private:
    static constexpr std::size_t kFree = static_cast<std::size_t>(-1);
    std::vector<std::size_t> _slots;
    std::size_t _mask;
};

}  // namespace

Json objectOfMembers(std::span<JsonMember> members) {
    Json result = Json::object();
    auto& object = result.get_ref<Json::object_t&>();
    object.reserve(members.size());
    if (members.size() <= kScanLimit) {
        for (JsonMember& member : members) addByScan(object, member);
        return result;
    }
    MemberTable table(members.size());
    for (JsonMember& member : members) table.add(object, member);
    return result;
}

}  // namespace vl

#pragma once
// The parts of a built panel that follow each answer in place. While a part is built it binds a
// setter for every text or state that changes with the game's numbers, and names what decides its
// structure (which rows and controls it has). A later answer of the same structure runs the setters
// on the widgets already on screen; any other answer leaves everything as it is and asks for the
// part to be built anew.

#include "features/training/ui/game/game_commands.h"

#include <functional>
#include <vector>

namespace vl {

class LiveFields {
public:
    using Setter = std::function<void(const GameMoment&)>;

    // Runs the setter for the moment being built, and again on every later moment shown.
    void bind(const GameMoment& built, Setter setter) {
        setter(built);
        _setters.push_back(std::move(setter));
    }

    // The part was built for `shapeOf(built)`: a moment with another value needs it built anew.
    template <class ShapeOf>
    void keepShape(const GameMoment& built, ShapeOf shapeOf) {
        _shapes.push_back([shapeOf, shape = shapeOf(built)](const GameMoment& now) { return shapeOf(now) == shape; });
    }

    // False, changing nothing, when any part needs building anew.
    bool show(const GameMoment& moment) const {
        for (const auto& fits : _shapes)
            if (!fits(moment)) return false;
        apply(moment);
        return true;
    }

    // Runs every setter for the moment whatever its structure: for the game on screen going busy,
    // whose controls switch off in place until the answer builds what it needs.
    void apply(const GameMoment& moment) const {
        for (const Setter& setter : _setters) setter(moment);
    }

    void clear() {
        _setters.clear();
        _shapes.clear();
    }

private:
    std::vector<Setter> _setters;
    std::vector<std::function<bool(const GameMoment&)>> _shapes;
};

}  // namespace vl

#pragma once

#include "IRyRenderingInterfacePicker.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace qvettest {

// One call of a picker callback with everything it was handed.
struct PickEvent {
    enum Kind { NodeTest, NodeDone, Line, LineEx, Triangle };

    Kind kind = NodeTest;
    int worldId = 0;
    int deviceId = 0;
    int contextId = 0;
    int layerId = 0;
    int itemId = 0;
    int indexId = 0; // NodeTest only

    // NodeTest: box minimum and size; Line and Triangle: the points;
    // LineEx: the clipped ends, then the unclipped ends.
    std::vector<std::array<double, 3>> points;
    // NodeTest: wholly inside; NodeDone: emitted, clipped; Line and
    // Triangle: one flag per point.
    std::vector<int> flags;
};

// A host's callback set that keeps every call in order. It installs itself
// as the picker's tag, so that the plain callback functions find it again.
class PickRecorder {
public:
    // What the item test answers; 0 (go on) unless set.
    std::function<int(const PickEvent&)> nodeTestAnswer;
    // What every other callback answers; the picker must not look at it.
    int otherAnswer = 0;

    void install(IRyRenderingInterfacePicker* picker);

    const std::vector<PickEvent>& events() const { return m_events; }
    std::vector<const PickEvent*> eventsOf(PickEvent::Kind kind) const;
    std::vector<const PickEvent*> eventsOfItem(int itemId) const;
    // The kinds in call order, "test line lineEx done ..." for comparisons.
    std::string sequence() const;
    void clear() { m_events.clear(); }

    // Used by the callback functions.
    int record(PickEvent event);

private:
    std::vector<PickEvent> m_events;
};

} // namespace qvettest

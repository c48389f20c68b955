/*
 * Turns the picker's callbacks into PickEvent records and answers them. A callback function fills
 * the ids through head, adds its own points and flags, gets the recorder back from the tag and
 * passes the event to record, whose return value goes back to the picker. The recorder has to be
 * installed before the first pick and must stay alive at the same address while the picker holds
 * its tag. The query methods read the stored events in call order and change nothing.
 */
#include "tests/standard/picking/PickRecorder.h"

namespace qvettest {

namespace {

// Undoes the cast made in install, so the tag must be the address of a live recorder.
PickRecorder* recorderOf(std::intptr_t tag)
{
    return reinterpret_cast<PickRecorder*>(tag);
}

// indexId, points and flags keep their defaults, 0 and empty, unless the calling function sets
// them.
PickEvent head(PickEvent::Kind kind, int worldId, int deviceId, int contextId, int layerId, int itemId)
{
    PickEvent event;
    event.kind = kind;
    event.worldId = worldId;
    event.deviceId = deviceId;
    event.contextId = contextId;
    event.layerId = layerId;
    event.itemId = itemId;
    return event;
}

int onNodeTest(int worldId, int deviceId, int contextId, int layerId, int itemId, int indexId, std::intptr_t tag,
               double minimumX, double minimumY, double minimumZ, double sizeX, double sizeY, double sizeZ,
               int whollyInside)
{
    PickEvent event = head(PickEvent::NodeTest, worldId, deviceId, contextId, layerId, itemId);
    event.indexId = indexId;
    // The second entry is an extent and not a corner: {1, 1, 1} with {2, 2, 2} is a box that
    // reaches {3, 3, 3}.
    event.points = {{minimumX, minimumY, minimumZ}, {sizeX, sizeY, sizeZ}};
    event.flags = {whollyInside};
    return recorderOf(tag)->record(event);
}

int onNodeDone(int worldId, int deviceId, int contextId, int layerId, int itemId, std::intptr_t tag, int emitted,
               int clipped)
{
    PickEvent event = head(PickEvent::NodeDone, worldId, deviceId, contextId, layerId, itemId);
    event.flags = {emitted, clipped};
    return recorderOf(tag)->record(event);
}

int onLine(int worldId, int deviceId, int contextId, int layerId, int itemId, std::intptr_t tag, double x0,
           double y0, double z0, int flag0, double x1, double y1, double z1, int flag1)
{
    PickEvent event = head(PickEvent::Line, worldId, deviceId, contextId, layerId, itemId);
    event.points = {{x0, y0, z0}, {x1, y1, z1}};
    event.flags = {flag0, flag1};
    return recorderOf(tag)->record(event);
}

int onLineEx(int worldId, int deviceId, int contextId, int layerId, int itemId, std::intptr_t tag, double cx0,
             double cy0, double cz0, double cx1, double cy1, double cz1, double ux0, double uy0, double uz0,
             double ux1, double uy1, double uz1)
{
    PickEvent event = head(PickEvent::LineEx, worldId, deviceId, contextId, layerId, itemId);
    // flags stays empty for this kind, so code that reads flags by position has to check the kind
    // first.
    event.points = {{cx0, cy0, cz0}, {cx1, cy1, cz1}, {ux0, uy0, uz0}, {ux1, uy1, uz1}};
    return recorderOf(tag)->record(event);
}

int onTriangle(int worldId, int deviceId, int contextId, int layerId, int itemId, std::intptr_t tag, double x0,
               double y0, double z0, int flag0, double x1, double y1, double z1, int flag1, double x2, double y2,
               double z2, int flag2)
{
    PickEvent event = head(PickEvent::Triangle, worldId, deviceId, contextId, layerId, itemId);
    event.points = {{x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}};
    event.flags = {flag0, flag1, flag2};
    return recorderOf(tag)->record(event);
}

// Tests compare these words literally through sequence. The "?" is reached only by a value outside
// the enumeration.
const char* kindName(PickEvent::Kind kind)
{
    switch (kind) {
    case PickEvent::NodeTest:
        return "test";
    case PickEvent::NodeDone:
        return "done";
    case PickEvent::Line:
        return "line";
    case PickEvent::LineEx:
        return "lineEx";
    case PickEvent::Triangle:
        return "triangle";
    }
    return "?";
}

} // namespace

void PickRecorder::install(IRyRenderingInterfacePicker* picker)
{
    // The tag is the address of this very object, so a copy of the recorder is not installed along
    // with it.
    picker->setTag(reinterpret_cast<std::intptr_t>(this));
    picker->setNodeCallback(&onNodeTest);
    picker->setNodeDoneCallback(&onNodeDone);
    picker->setLineCallback(&onLine);
    picker->setLineExCallback(&onLineEx);
    picker->setTriangleCallback(&onTriangle);
}

int PickRecorder::record(PickEvent event)
{
    // Stored before it is answered, so an item that the answer skips still leaves its test in the
    // list.
    m_events.push_back(event);
    if (event.kind == PickEvent::NodeTest && nodeTestAnswer) {
        return nodeTestAnswer(m_events.back());
    }
    // otherAnswer does not reach node tests: with otherAnswer 7 and no nodeTestAnswer, a line
    // returns 7 and a test returns 0.
    return event.kind == PickEvent::NodeTest ? 0 : otherAnswer;
}

// The pointers lead into m_events, so the next record or clear makes them invalid.
std::vector<const PickEvent*> PickRecorder::eventsOf(PickEvent::Kind kind) const
{
    std::vector<const PickEvent*> out;
    for (const PickEvent& event : m_events) {
        if (event.kind == kind) {
            out.push_back(&event);
        }
    }
    return out;
}

// Matches on the item id alone, over all picks since the last clear; the pointers live as long as
// those of eventsOf.
std::vector<const PickEvent*> PickRecorder::eventsOfItem(int itemId) const
{
    std::vector<const PickEvent*> out;
    for (const PickEvent& event : m_events) {
        if (event.itemId == itemId) {
            out.push_back(&event);
        }
    }
    return out;
}

std::string PickRecorder::sequence() const
{
    std::string out;
    for (const PickEvent& event : m_events) {
        if (!out.empty()) {
            out += ' ';
        }
        out += kindName(event.kind);
    }
    return out;
}

} // namespace qvettest

/*
 * Turns view events into text that tests can compare with expected lists. Nearly every override
 * formats its arguments and passes the line to record(), which stores it, runs the test's callback
 * and returns the preset answer. Wheel events are counted and summed first and may stop there.
 * Calls pile up until clear(), so a test that wants only the events of one step has to clear
 * before it.
 */
#pragma once

#include "CRyRect.h"
#include "IRyViewEventHandler.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// A view event handler that writes down every event it is told, as
// "onSize(640, 480)" or "onPaint({0, 0, 64, 32}, 1, 1, 1, {0, 0, 64, 32})",
// and answers `answer` (0 unless a test says otherwise). `afterCall` runs
// after each event is written down, for tests that act inside an event.
// Wheel calls are also summed, so that huge deltas need not be kept call by
// call (`keepWheelCalls` false).
class RecordingViewEventHandler : public IRyViewEventHandler {
public:
    std::vector<std::string> calls;
    std::function<void(const std::string& call)> afterCall;
    std::int32_t answer = 0;
    bool keepWheelCalls = true;
    std::int64_t wheelCalls = 0;
    std::int64_t wheelTotal = 0;

    // Empties the record and the wheel sums but keeps `answer`, `afterCall` and `keepWheelCalls`,
    // so a callback set earlier goes on running for later events.
    void clear()
    {
        calls.clear();
        wheelCalls = 0;
        wheelTotal = 0;
    }

    std::int32_t onCreate() override { return record("onCreate()"); }
    std::int32_t onPaint(const CRyRect* area, std::int32_t fullRedraw, std::int32_t allowPreemption,
                         std::int32_t rectangleCount, const CRyRect* rectangles) override
    {
        std::ostringstream text;
        text << "onPaint(" << rect(area) << ", " << fullRedraw << ", " << allowPreemption << ", " << rectangleCount;
        // The count is written as it was given, even when the list is null: a count of 2 with no
        // list ends in ", 2)" with no rectangles after it.
        for (std::int32_t i = 0; rectangles != nullptr && i < rectangleCount; ++i) {
            text << ", " << rect(&rectangles[i]);
        }
        text << ")";
        return record(text.str());
    }
    std::int32_t updateCursor(std::int32_t value) override { return record("updateCursor(" + std::to_string(value) + ")"); }
    std::int32_t onSize(std::int32_t width, std::int32_t height) override
    {
        return record("onSize(" + std::to_string(width) + ", " + std::to_string(height) + ")");
    }
    std::int32_t onSetFocus() override { return record("onSetFocus()"); }
    std::int32_t onKillFocus() override { return record("onKillFocus()"); }
    std::int32_t onEraseBackground() override { return record("onEraseBackground()"); }
    std::int32_t onDestroy() override { return record("onDestroy()"); }
    std::int32_t onTimer() override { return record("onTimer()"); }
    std::int32_t onMouseMove(std::int32_t x, std::int32_t y, std::int32_t kind) override
    {
        return record("onMouseMove(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(kind) + ")");
    }
    std::int32_t onButtonUp(std::int32_t button) override { return record("onButtonUp(" + std::to_string(button) + ")"); }
    std::int32_t onButtonDown(std::int32_t button) override
    {
        return record("onButtonDown(" + std::to_string(button) + ")");
    }
    std::int32_t onDoubleClick(std::int32_t button) override
    {
        return record("onDoubleClick(" + std::to_string(button) + ")");
    }
    std::int32_t onWheel(std::int32_t delta) override
    {
        ++wheelCalls;
        wheelTotal += delta;
        // With keepWheelCalls false the event leaves no line and afterCall does not run; only the
        // two sums show that it came.
        if (!keepWheelCalls) {
            return answer;
        }
        // Deltas of 120 and -120 leave wheelTotal at 0 but wheelCalls at 2, so the two sums tell
        // cancelled movement from none.
        return record("onWheel(" + std::to_string(delta) + ")");
    }
    std::int32_t onKeyUp(std::int32_t key) override { return record("onKeyUp(" + std::to_string(key) + ")"); }
    std::int32_t onKeyDown(std::int32_t key) override { return record("onKeyDown(" + std::to_string(key) + ")"); }
    std::int32_t onDisplayChanged() override { return record("onDisplayChanged()"); }
    std::int32_t onQueryNewPalette() override { return record("onQueryNewPalette()"); }
    std::int32_t onPaletteChanged() override { return record("onPaletteChanged()"); }

    // Writes the edges in the order left, top, right, bottom, not as a position and size.
    static std::string rect(const CRyRect* r)
    {
        if (r == nullptr) {
            return "null";
        }
        return "{" + std::to_string(r->left) + ", " + std::to_string(r->top) + ", " + std::to_string(r->right) + ", " +
               std::to_string(r->bottom) + "}";
    }

private:
    // The line is stored before the callback runs, so a callback that looks at `calls` finds its
    // own event last. `answer` is read after it, so a callback can choose what this very event
    // returns.
    std::int32_t record(const std::string& call)
    {
        calls.push_back(call);
        if (afterCall) {
            afterCall(call);
        }
        return answer;
    }
};
